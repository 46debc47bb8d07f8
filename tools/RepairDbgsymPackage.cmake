# Run by cpack once it has made the packages (CPACK_POST_BUILD_SCRIPTS).
# CPack (as of 3.25) writes the -dbgsym package's md5sums with the absolute
# paths of its staging folder, which match no file of the package, and gives
# the package no doc folder. This repacks each -dbgsym package beside the
# packages made as Debian's own debug packages are: md5sums by path in the
# package, and usr/share/doc/NAME-dbgsym a link to NAME's doc folder (its
# copyright and changelog; the package depends on NAME of its version).
set(vosk_dbgsym_packages)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(dir "${deb}" DIRECTORY)
  file(GLOB found "${dir}/*-dbgsym_*.ddeb")
  list(APPEND vosk_dbgsym_packages ${found})
endforeach()
list(REMOVE_DUPLICATES vosk_dbgsym_packages)
foreach(ddeb IN LISTS vosk_dbgsym_packages)
  set(tree "${ddeb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${ddeb}" "${tree}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not unpack ${ddeb}")
  endif()
  execute_process(COMMAND dpkg-deb -f "${ddeb}" Package OUTPUT_VARIABLE name OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX REPLACE "-dbgsym$" "" main "${name}")
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/usr/*")
  list(SORT files)
  set(sums "")
  foreach(f IN LISTS files)
    file(MD5 "${tree}/${f}" sum)
    string(APPEND sums "${sum}  ${f}\n")
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")
  file(MAKE_DIRECTORY "${tree}/usr/share/doc")
  file(CREATE_LINK "${main}" "${tree}/usr/share/doc/${name}" SYMBOLIC)
  execute_process(COMMAND dpkg-deb --root-owner-group -b "${tree}" "${ddeb}" RESULT_VARIABLE rc OUTPUT_QUIET)
  file(REMOVE_RECURSE "${tree}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not pack ${ddeb} again")
  endif()
endforeach()
