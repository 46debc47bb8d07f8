#!/usr/bin/python3
# vosk_file: an Ansible module that sets one data file of a call-management
# site from its text, or puts a rate table into service, with the vosktool
# on the managed machine's PATH.

DOCUMENTATION = r"""
---
module: vosk_file
short_description: Set a site data file from its text, or make a rate file
description:
  - Sets one data file of a site (C(sup.dat), C(vcomm.dat), C(rates.dat),
    C(rates2.dat), C(Rate1.dat) to C(Rate3.dat), C(Rate5.dat)) from the text
    that C(vosktool dump) writes, with C(vosktool load) on the managed
    machine, checked as the site's editors check it.
  - With O(table), puts a rate table into service instead, with
    C(vosktool make) (O(file) is a Rate file).
  - Reports changed only when the file changed; a text or a table that is
    refused fails with vosktool's own line and leaves the file as it was.
  - Supports check mode (nothing is written) and diff mode (the fields that
    change, as C(vosktool diff) shows them, passwords masked).
options:
  site:
    description: The site folder on the managed machine.
    type: path
    required: true
  file:
    description: The file's name in the site folder, such as C(rates.dat).
    type: str
    required: true
  text:
    description:
      - The file's text, as C(vosktool dump) writes it, typically
        C(lookup('file', 'rates.txt')), which strips the text's final line
        end; the module puts that one line end back (the text's records line
        still guards against a text cut short).
      - Exactly one of O(text) and O(table).
    type: str
  table:
    description:
      - The name of a table of C(rates.dat) (of C(rates2.dat) for
        C(Rate5.dat)) to copy into the Rate file O(file), as the site's rate
        file maker does.
      - Exactly one of O(text) and O(table).
    type: str
requirements:
  - vosktool on the managed machine's PATH
"""

EXAMPLES = r"""
- name: Rate tables of the site
  vosk_file:
    site: /srv/vosk/north
    file: rates.dat
    text: "{{ lookup('file', 'north/rates.txt') }}"

- name: The long-distance table in service
  vosk_file:
    site: /srv/vosk/north
    file: Rate1.dat
    table: LONG
"""

RETURN = r"""
changes:
  description: The fields that changed (or would change), one line each.
  type: list
  elements: str
  returned: when the file changed or would change
"""

import os

from ansible.module_utils.basic import AnsibleModule


def refusal(result):
    """vosktool's own line(s) on standard error, or what is known instead."""
    _, out, err = result
    lines = [line for line in (err or "").splitlines() if line.strip()]
    if lines:
        return "\n".join(lines)
    return (out or "").strip() or "vosktool failed"


def main():
    module = AnsibleModule(
        argument_spec=dict(
            site=dict(type="path", required=True),
            file=dict(type="str", required=True),
            text=dict(type="str", no_log=True),
            table=dict(type="str"),
        ),
        mutually_exclusive=[("text", "table")],
        required_one_of=[("text", "table")],
        supports_check_mode=True,
    )
    site, name = module.params["site"], module.params["file"]
    text, table = module.params["text"], module.params["table"]
    if "/" in name or name in ("", ".", ".."):
        module.fail_json(msg="file is a name in the site folder, not a path: %r" % name)
    if not os.path.isdir(site):
        module.fail_json(msg="%s: no such site folder" % site)
    tool = module.get_bin_path("vosktool", required=True)
    path = os.path.join(site, name)

    if table is not None:
        command, data = ["make"], None
        operands = [path, table]
    else:
        # lookup('file', ...) strips the one final line end a dump ends with.
        data = text if text.endswith("\n") else text + "\n"
        command, operands = ["load"], ["-", path]

    def run(check):
        args = [tool] + command + (["--check"] if check else []) + ["--"] + operands
        if data is None:
            return module.run_command(args)
        return module.run_command(args, data=data, binary_data=True)

    # What would change, as diff shows it: exit 0 nothing, 1 something, 2 refused.
    changes, shown = None, ""
    if module.check_mode or module._diff:
        rc, out, err = result = run(True)
        if rc not in (0, 1):
            module.fail_json(msg=refusal(result), rc=rc)
        shown = out
        changes = [line for line in out.splitlines() if not line.startswith(("--- ", "+++ "))]
        if module.check_mode or rc == 0:
            outcome = dict(changed=rc == 1)
            if rc == 1:
                outcome["changes"] = changes
                outcome["diff"] = dict(prepared=out)
            module.exit_json(**outcome)

    rc, out, err = result = run(False)
    if rc != 0:
        module.fail_json(msg=refusal(result), rc=rc)
    said = out.strip().splitlines()[-1:] if out.strip() else []
    if said not in (["written"], ["unchanged"]):
        module.fail_json(msg="vosktool said neither written nor unchanged: %s" % out.strip(), rc=rc)
    outcome = dict(changed=said == ["written"])
    if outcome["changed"] and changes is not None:
        outcome["changes"] = changes
        outcome["diff"] = dict(prepared=shown)
    module.exit_json(**outcome)


if __name__ == "__main__":
    main()
