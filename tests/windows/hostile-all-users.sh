#!/usr/bin/env bash
# The Windows modules with a hostile preferences file in the all-users folder (a document type
# whose entity expands for ever): each must load in normal time with default preferences,
# since only the user's own file is read.
#
#   hostile-all-users.sh WINDOWS_BUILD_DIR VST3_SMOKE VST3_MODULE VST2_SMOKE VST2_MODULE
set -uo pipefail
build="$1" vst3_host="$2" vst3_module="$3" vst2_host="$4" vst2_module="$5"
here="$(cd "$(dirname "$0")" && pwd)"
run=("$here/run-in-wine.sh" --prefix all-users)

"${run[@]}" --init "$build" || exit 1

folder="$build/wineprefix-all-users/drive_c/ProgramData/Parlovane/Kestrum"
mkdir -p "$folder"
cat > "$folder/Kestrum.settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE PROPERTIES [<!ENTITY s "<VALUE name='GlobalUISize' val;ue=&150'/>">]>
<PROPERTIES>&s;&s;<VALUE name="GlobalUISize" val="150"/></PROPERTIES>
XML

status=0
for pair in "$vst3_host|$vst3_module" "$vst2_host|$vst2_module"; do
    host="${pair%%|*}" module="${pair#*|}"
    echo "== $(basename "$module")"
    # A normal load takes a few seconds; a hang is cut off well before the test's own limit.
    timeout --kill-after=10 120 "${run[@]}" "$build" "$host" "$module" identity prefs
    result=$?
    if [ $result -eq 124 ] || [ $result -eq 137 ]; then
        echo "FAIL  $(basename "$module") did not load within 120 s"
        status=1
    elif [ $result -ne 0 ]; then
        status=1
    fi
done

# Whatever a cut-off run left running in this prefix.
WINEPREFIX="$build/wineprefix-all-users" wineserver -k 2>/dev/null || true
exit $status
