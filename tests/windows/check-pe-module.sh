#!/usr/bin/env bash
# Checks a Windows module file: a 64-bit PE DLL that exports exactly the given symbols and
# imports only Windows' own DLLs (the C++ runtime, libgcc and winpthread are linked in).
#
#   check-pe-module.sh MODULE EXPORT...
set -euo pipefail
module="$1"; shift
objdump="${OBJDUMP:-x86_64-w64-mingw32-objdump}"
wine_dlls="${KESTRUM_WINE_DLL_DIR:-/usr/lib/x86_64-linux-gnu/wine/x86_64-windows}"
status=0

[ -f "$module" ] || { echo "FAIL  $module does not exist"; exit 1; }
dump="$("$objdump" -p "$module")"

characteristics="$(sed -n 's/^Characteristics[[:space:]]*0x\([0-9a-fA-F]*\).*/\1/p' <<<"$dump" | head -1)"
# PE32+ optional header, and IMAGE_FILE_DLL (0x2000) among the file characteristics.
if grep -q "^Magic.*(PE32+)" <<<"$dump" && (( (0x${characteristics:-0} & 0x2000) != 0 )); then
    echo "PASS  $(basename "$module") is a PE32+ (64-bit) DLL"
else
    echo "FAIL  $(basename "$module") is not a 64-bit DLL"; status=1
fi

# The export table's name list: lines of "[ordinal] name" after "[Ordinal/Name Pointer] Table".
exports="$(awk '/\[Ordinal\/Name Pointer\] Table/ {t=1; next} t && /^[ \t]*\[ *[0-9]+\]/ {print $NF; next} t && NF==0 {t=0}' <<<"$dump" | sort)"
expected="$(printf '%s\n' "$@" | sort)"
if [ "$exports" = "$expected" ]; then
    echo "PASS  exports exactly: $(echo $exports)"
else
    echo "FAIL  exports $(echo $exports), expected exactly $(echo $expected)"; status=1
fi

imports="$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | sort -u)"
echo "      imports: $(echo $imports)"
for dll in $imports; do
    lower="$(tr 'A-Z' 'a-z' <<<"$dll")"
    # mingw's and other projects' runtime DLLs: lib*.dll, zlib1.dll, and compiler runtimes.
    if [[ "$lower" == lib* || "$lower" == zlib* || "$lower" == msvcp* || "$lower" == vcruntime* ]] \
        || [ ! -f "$wine_dlls/$lower" ]; then
        echo "FAIL  imports $dll, which is not a Windows system DLL"; status=1
    fi
done
[ $status -ne 0 ] || echo "PASS  imports Windows system DLLs only"
exit $status
