#!/bin/sh
# Fetches the pinned land outlines again (they are committed; this is only needed to check or renew them).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
dest="$here/inputs/world-atlas-2.0.2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
npm pack world-atlas@2.0.2 >/dev/null
echo "032e7765f2ce00edaeafec23ff22bc3b77e42987c257da944cc585b452c05b97  world-atlas-2.0.2.tgz" | sha256sum -c -
tar xzf world-atlas-2.0.2.tgz
mkdir -p "$dest"
cp package/land-110m.json package/LICENSE package/package.json "$dest/"
echo "ead5f68119c49a9250902e7da303bcb209341bbb8fefe7369a439b48b704658a  $dest/land-110m.json" | sha256sum -c -
