#!/usr/bin/env bash
# Installs what building, testing and running need, when something is missing (Debian packages).
set -euo pipefail
need=()
for pkg in cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
           libsqlite3-dev libpng-dev libjpeg62-turbo-dev libfreetype-dev fonts-wine fonts-dejavu-core libsdl2-dev sqlite3; do
    dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
    echo "installing: ${need[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi
