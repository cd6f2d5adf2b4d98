#!/usr/bin/env bash
# Runs scripts/check-floors on a small tree of its own, once for each way a file could reach a
# floor above it, which must be refused and named, and once on a tree that reaches only down,
# in every spelling, which must pass.
# Usage: refused-ways.sh CHECK-FLOORS
set -uo pipefail
check=${1:?the check-floors script to run}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The floors' own files: each folder's header opens the folder's namespace; kit and app also
# declare names outside any namespace.
base() {
    local root=$1
    mkdir -p "$root"/src/{platform,travel,dbcare,kit,trips,reports,app}
    printf '#pragma once\nnamespace platform {\nint errorNumber();\n}\n' >"$root/src/platform/error.h"
    printf '#pragma once\nnamespace receipts {\nint count();\n}\n' >"$root/src/travel/receipts.h"
    printf '#pragma once\nnamespace dbcare {\nvoid backUp();\n}\n' >"$root/src/dbcare/backup.h"
    printf '#pragma once\nnamespace kit {\nvoid addChild();\n}\nbool WaitSeconds(short seconds);\nextern int kitWindows;\n' \
        >"$root/src/kit/host.h"
    printf '#include "host.h"\nint kitWindows = 0;\nbool WaitSeconds(short) { return true; }\n' >"$root/src/kit/host.cpp"
    printf '#pragma once\nnamespace trips {\nvoid save();\n}\n' >"$root/src/trips/tripform.h"
    printf '#pragma once\nnamespace report {\nvoid print();\n}\n' >"$root/src/reports/reportprint.h"
    printf '#pragma once\nclass frmMain {\npublic:\n    void show();\n};\n' >"$root/src/app/frmMain.h"
}

# Each case: its name, the file planted in the tree, and the text of that file (printf %b).
refused=(
    'angle brackets|src/platform/a.cpp|#include <kit/host.h>\n'
    'blanks after the hash|src/platform/a.cpp|#  include "kit/host.h"\n'
    'blanks before the hash|src/platform/a.cpp|   #include "kit/host.h"\n'
    'tab and no blank before the name|src/platform/a.cpp|#\tinclude"kit/host.h"\n'
    'a comment inside the directive|src/platform/a.cpp|#/* the host */include "kit/host.h"\n'
    'a spliced line|src/platform/a.cpp|#inc\\\nlude "kit/host.h"\n'
    'the digraph for the hash|src/platform/a.cpp|%:include "kit/host.h"\n'
    'include_next|src/platform/a.cpp|#include_next <kit/host.h>\n'
    'a path beside the file|src/platform/a.cpp|#include "../kit/host.h"\n'
    'a path through the own folder|src/platform/a.cpp|#include "platform/../kit/host.h"\n'
    'a header not written yet|src/platform/a.cpp|#include "reports/later.h"\n'
    'a macro naming the header|src/platform/a.cpp|#define HOST "kit/host.h"\n#include HOST\n'
    'a sibling on the same floor|src/dbcare/a.cpp|#include "travel/receipts.h"\n'
    'a file in a subfolder|src/platform/deep/a.cpp|#include "kit/host.h"\n'
    'a header named without its folder|src/platform/a.cpp|#include "host.h"\n'
    "a higher floor's namespace|src/platform/a.h|namespace kit {\nvoid addChild();\n}\n"
    "a higher floor's nested namespace|src/platform/a.h|namespace kit::detail {\nvoid tile();\n}\n"
    "a higher floor's namespace made inline|src/travel/a.h|inline namespace report {\nvoid print();\n}\n"
    "a higher floor's namespace after an extern block|src/platform/a.cpp|extern \"C\" {\nint f(void);\n}\nnamespace report { void print(); }\n"
    'a namespace that no floor owns|src/platform/a.h|namespace reports {\nvoid print();\n}\n'
    "a sibling's namespace|src/dbcare/a.cpp|namespace receipts {\nint count();\n}\n"
    "a higher floor's function outside any namespace|src/platform/a.cpp|bool WaitSeconds(short seconds);\n"
    "a higher floor's function in an extern block|src/platform/a.cpp|extern \"C++\" {\nbool WaitSeconds(short);\n}\n"
    "a higher floor's class|src/kit/a.h|class frmMain;\n"
    "a higher floor's variable|src/platform/a.cpp|extern int kitWindows;\n"
    'a folder without a floor|src/extra/a.cpp|int x;\n'
    'a file in src/ itself|src/a.cpp|int x;\n'
)

# Reaching down in every spelling, and text that only looks like reaching up.
clean='#include <platform/error.h>
#  include "platform/error.h"
  # include "../platform/error.h"
#include "kit/../platform/error.h"
%:include <travel/receipts.h>
#include "host.h"
#include <QString>
#include <memory>
// #include "reports/reportprint.h"
/* namespace report { void print(); } */
namespace platform {
int errorNumber();
}
namespace kit::detail {
void tile();
}
namespace {
namespace report {
void localOnly();
}
}
const char* note = "#include <app/frmMain.h> namespace report {";
const int million = 1'"'"'000'"'"'000;
bool WaitSeconds(short seconds);
class frmAbout;
'

run() {
    "$check" "$1" >/dev/null 2>"$work/said"
}

failed=0
for entry in "${refused[@]}"; do
    IFS='|' read -r name path text <<<"$entry"
    root="$work/$(echo "$name" | tr -c 'a-z0-9\n' '-')"
    base "$root"
    mkdir -p "$(dirname "$root/$path")"
    printf '%b' "$text" >"$root/$path"
    if run "$root"; then
        echo "FAILED: $name: passed the check"
        failed=1
    elif ! grep -q "^$path: " "$work/said"; then
        echo "FAILED: $name: refused without naming $path:"
        sed 's/^/    /' "$work/said"
        failed=1
    else
        echo "refused: $name: $(head -1 "$work/said")"
    fi
done

# A header reached through a symbolic link in the file's own folder.
root="$work/symbolic-link"
base "$root"
ln -s ../kit/host.h "$root/src/platform/host.h"
printf '#include "host.h"\n' >"$root/src/platform/a.cpp"
if run "$root" || ! grep -q '^src/platform/a.cpp: ' "$work/said"; then
    echo "FAILED: a symbolic link in the own folder: not refused"
    failed=1
else
    echo "refused: a symbolic link in the own folder: $(head -1 "$work/said")"
fi

root="$work/clean"
base "$root"
printf '%s' "$clean" >"$root/src/kit/clean.cpp"
if run "$root" && [ ! -s "$work/said" ]; then
    echo "passed: a tree that reaches only down"
else
    echo "FAILED: a tree that reaches only down was refused:"
    sed 's/^/    /' "$work/said"
    failed=1
fi
exit $failed
