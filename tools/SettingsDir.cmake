# vosk_settings_dir(OUT PREFIX SYSCONFDIR): the folder vosk.conf is installed
# in for an install prefix. Like every installed file it lies under the
# prefix (PREFIX/etc), except that the /usr prefix, a system package's,
# keeps it in /etc. An absolute SYSCONFDIR is taken as it is. Read both when
# the build is configured (the folder compiled into the programs) and when
# it is installed (cmake --install --prefix may name another prefix).
function(vosk_settings_dir out prefix sysconfdir)
  string(REGEX REPLACE "/+$" "" p "${prefix}")
  if(IS_ABSOLUTE "${sysconfdir}")
    set(dir "${sysconfdir}")
  elseif(p STREQUAL "/usr")
    set(dir "/${sysconfdir}")
  else()
    set(dir "${p}/${sysconfdir}")
  endif()
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()
