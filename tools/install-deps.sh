#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; installs only what is missing.
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build ccache pkg-config git
    # the linker: several times faster than bfd on the large test programs
    mold
    # tests and benchmarks
    libgtest-dev libgmock-dev googletest libbenchmark-dev clang-format
    xvfb xauth poppler-utils fonts-dejavu-core locales
    # the bill's workbook read back as another program reads it
    python3-openpyxl
    # pictures of the whole X screen, dialogs included, from the window tests
    imagemagick
    # core
    libsqlite3-dev libzip-dev zlib1g-dev libbz2-dev liblzma-dev libpugixml-dev libjpeg-dev
    # the variator solver's rank-revealing decomposition, and its benchmark's baseline (header-only)
    libeigen3-dev
    # geometry kernel (bridge libraries only)
    libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev
    libocct-data-exchange-dev libocct-ocaf-dev libtbb-dev
    # the kernel's sample files (STEP, IGES, STL reader tests)
    occt-misc
    # bridge library generator
    python3
    # the kernel's CMake package refers to its visualisation toolkits
    libocct-visualization-dev
    # GUI
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev libglu1-mesa-dev libegl-dev
    libgl1-mesa-dri libegl-mesa0 libopengl-dev
    # Qt platform for Wayland sessions
    qt6-wayland
    # Qt's own dialogs (file dialogs, overwrite questions) in the window's language
    qt6-translations-l10n
    # outputs
    libxlsxwriter-dev
    # the 3D mouse, loaded at run time
    libspnav0
    # the manual and printed PDF files opened in the desktop's programs
    xdg-utils
    # the exchange peer: its command-line program reads our STEP files
    freecad
)

# One question to the package database for all packages (a package of several architectures
# counts as installed when one of them is).
declare -A installed=()
while read -r name status; do
    [ "$status" = "installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
    [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "install-deps: missing packages (run as root): ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

# Number-text tests also run under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    if [ "$(id -u)" -eq 0 ]; then
        sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen 2>/dev/null || true
        grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
        locale-gen >/dev/null 2>&1 || true
    else
        echo "install-deps: locale de_DE.UTF-8 missing (run as root); its tests will fail" >&2
    fi
fi
exit 0
