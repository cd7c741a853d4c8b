# What scripts/start and scripts/deps share: the packages the build itself
# needs, and how what is missing gets installed (Debian), as root, which is
# asked for only when something is missing. Sourced, not run.

missing=()
have() { command -v "$1" >/dev/null 2>&1; }

need_the_build() {
    have cmake || missing+=(cmake)
    have ninja || missing+=(ninja-build)
    have g++ || missing+=(g++)
    [ -f /usr/include/term.h ] || missing+=(libncurses-dev)
}

install_missing() {
    [ ${#missing[@]} -ne 0 ] || return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages: ${missing[*]} (install them, or run this as root)" >&2
        exit 1
    fi
    echo "installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}
