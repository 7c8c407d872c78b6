# Sourced by the scripts a test runs through that need programs of the
# system (an X server, LibreCAD's library, python3 with ezdxf): the same rule
# as tests/support/needed_tool.h. `missing WHAT` ends the script: a skip
# (77) saying what is missing, or under CI (CI set, and not "false" or "0"),
# where scripts/install-deps.sh test installs everything, a failure (1).
missing() {
  if [[ -n ${CI:-} && ${CI} != false && ${CI} != 0 ]]; then
    echo "FAILED: $* (CI must have it: scripts/install-deps.sh test)" >&2
    exit 1
  fi
  echo "SKIPPED: $* (scripts/install-deps.sh test installs it)" >&2
  exit 77
}
