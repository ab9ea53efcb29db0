#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run in, fresh: a 32-bit Windows with
# no crash dialog, no desktop menu entries, no Mono or Gecko installer, no
# visual style (classic controls in the classic colours, as on our platform
# layer), no sound device, and the Song face "宋体" (SimSun) found as the
# test machines' Song face, as our layer finds it through fontconfig.
# Usage: wine_prefix.sh PREFIX
set -euo pipefail
prefix=${1:?usage: wine_prefix.sh PREFIX}
rm -rf "$prefix"
mkdir -p "$prefix"
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"

wineboot -i >/dev/null 2>&1
wineserver -w

reg=$prefix/velkaro-setup.reg
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\DllOverrides]\r\n"winemenubuilder.exe"=""\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]\r\n"Audio"=""\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
  printf '"SimSun"="AR PL UMing CN"\r\n"宋体"="AR PL UMing CN"\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager]\r\n"ThemeActive"="0"\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Control Panel\\Colors]\r\n'
  while read -r name value; do
    printf '"%s"="%s"\r\n' "$name" "$value"
  done <<'COLOURS'
ActiveBorder 212 208 200
ActiveTitle 10 36 106
AppWorkSpace 128 128 128
Background 58 110 165
ButtonAlternateFace 181 181 181
ButtonDkShadow 64 64 64
ButtonFace 212 208 200
ButtonHilight 255 255 255
ButtonLight 212 208 200
ButtonShadow 128 128 128
ButtonText 0 0 0
GradientActiveTitle 166 202 240
GradientInactiveTitle 192 192 192
GrayText 128 128 128
Hilight 10 36 106
HilightText 255 255 255
HotTrackingColor 0 0 128
InactiveBorder 212 208 200
InactiveTitle 128 128 128
InactiveTitleText 212 208 200
InfoText 0 0 0
InfoWindow 255 255 225
Menu 212 208 200
MenuBar 212 208 200
MenuHilight 10 36 106
MenuText 0 0 0
Scrollbar 212 208 200
TitleText 255 255 255
Window 255 255 255
WindowFrame 0 0 0
WindowText 0 0 0
COLOURS
} | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg"
wine regedit /S "$reg" >/dev/null 2>&1
wineserver -w
rm -f "$reg"
echo "velkaro: Wine prefix ready in $prefix"
