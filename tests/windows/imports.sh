#!/usr/bin/env bash
# The Windows programs need no DLL beyond the system's, and carry their version and icon.
#   imports.sh EXE...
set -uo pipefail
system='^(kernel32|user32|gdi32|comdlg32|comctl32|winmm|msvcrt|advapi32|shell32|ole32)\.dll$'
failed=0 passed=0
for exe in "$@"; do
  name=$(basename "$exe")
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z')
  extra=$(grep -Ev "$system" <<<"$dlls" | tr '\n' ' ')
  res=$(x86_64-w64-mingw32-windres -i "$exe" -O rc 2>&1)
  if [ -z "$dlls" ] || [ -n "$extra" ]; then
    echo "FAILED: $name needs ${extra:-no DLL at all}"; failed=$((failed + 1))
  elif ! grep -q 'VALUE "FileVersion"' <<<"$res" || ! grep -q 'ICON' <<<"$res"; then
    echo "FAILED: $name has no version or no icon resource"; failed=$((failed + 1))
  else
    echo "ok: $name needs only $(tr '\n' ' ' <<<"$dlls")and has its version and icon"; passed=$((passed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
