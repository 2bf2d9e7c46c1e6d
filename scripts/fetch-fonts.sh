#!/usr/bin/env bash
# Re-creates the bundled fonts and their OFL licence texts in Resources/fonts
# from the npm registry. Not run by the build; it records where the files came from.
#
# Packages (versions pinned to what is checked in):
#   @expo-google-fonts/inter@0.4.2
#   @expo-google-fonts/jetbrains-mono@0.4.1
#   @expo-google-fonts/michroma@0.4.2
#   @expo-google-fonts/chakra-petch@0.4.1
#   @expo-google-fonts/audiowide@0.4.1
#
# Each package ships static TTFs plus the font's own OFL text as LICENSE_FONT
# (its LICENSE file is the MIT licence of the JS wrapper, which we don't use).
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="$repo_root/Resources/fonts"
mkdir -p "$dest"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# unpack <package@version> -> prints the unpacked package directory
unpack() {
    local pkgref="$1" tgz dir
    tgz="$(cd "$work" && npm pack --silent "$pkgref" | tail -n 1)"
    dir="$work/${tgz%.tgz}"
    mkdir -p "$dir"
    tar -xzf "$work/$tgz" -C "$dir"
    echo "$dir/package"
}

# take <package dir> <file in package> <file name in Resources/fonts>
take() {
    install -m 0644 "$1/$2" "$dest/$3"
    echo "  $3"
}

pkg="$(unpack @expo-google-fonts/inter@0.4.2)"
take "$pkg" 400Regular/Inter_400Regular.ttf   Inter-Regular.ttf
take "$pkg" 500Medium/Inter_500Medium.ttf     Inter-Medium.ttf
take "$pkg" 600SemiBold/Inter_600SemiBold.ttf Inter-SemiBold.ttf
take "$pkg" 700Bold/Inter_700Bold.ttf         Inter-Bold.ttf
take "$pkg" LICENSE_FONT                      Inter-OFL.txt

pkg="$(unpack @expo-google-fonts/jetbrains-mono@0.4.1)"
take "$pkg" 400Regular/JetBrainsMono_400Regular.ttf JetBrainsMono-Regular.ttf
take "$pkg" 700Bold/JetBrainsMono_700Bold.ttf       JetBrainsMono-Bold.ttf
take "$pkg" LICENSE_FONT                            JetBrainsMono-OFL.txt

pkg="$(unpack @expo-google-fonts/michroma@0.4.2)"
take "$pkg" 400Regular/Michroma_400Regular.ttf Michroma-Regular.ttf
take "$pkg" LICENSE_FONT                       Michroma-OFL.txt

pkg="$(unpack @expo-google-fonts/chakra-petch@0.4.1)"
take "$pkg" 600SemiBold/ChakraPetch_600SemiBold.ttf ChakraPetch-SemiBold.ttf
take "$pkg" LICENSE_FONT                            ChakraPetch-OFL.txt

pkg="$(unpack @expo-google-fonts/audiowide@0.4.1)"
take "$pkg" 400Regular/Audiowide_400Regular.ttf Audiowide-Regular.ttf
take "$pkg" LICENSE_FONT                        Audiowide-OFL.txt

echo "fonts refreshed in $dest"
