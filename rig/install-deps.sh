#!/bin/bash
# Installs what the build and the test rig need on Debian 12, as root. A quick
# no-op when everything is there. Recommended packages are left out so that every
# machine gets the same set (Wine's own optional fonts would change text metrics).
set -u
packages=(
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
    cmake make googletest gcc libc6-dev locales
    wine wine64
    libfreetype6 libfontconfig1 libxext6 libxrender1 libxcursor1 libxi6 libxcomposite1
    libxfixes3 libxxf86vm1 libxrandr2 libgnutls30
    xvfb x11-apps x11-utils xdotool imagemagick fonts-ipafont-gothic
    nsis
)
missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)
    if [ "$status" != "install ok installed" ]; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "install-deps: installing ${missing[*]}" >&2
if [ "$(id -u)" != 0 ]; then
    echo "install-deps: missing packages and not root; install them: apt-get install ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q || exit 1
apt-get install -y -q --no-install-recommends "${missing[@]}" || exit 1
