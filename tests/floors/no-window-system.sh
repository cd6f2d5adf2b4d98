#!/bin/sh
# The core library and the command-line tools that need no drawing load no window system: no
# Qt Widgets (and the core not even Qt Gui), directly or through another library.
# Usage: no-window-system.sh PROGRAM_FOLDER
set -u
bin="$1"
status=0
check() {  # FILE FORBIDDEN...
    file="$1"; shift
    [ -e "$bin/$file" ] || { echo "$file: not built"; status=1; return; }
    loaded=$(ldd "$bin/$file") || { echo "$file: ldd failed"; status=1; return; }
    for library in "$@"; do
        if printf '%s\n' "$loaded" | grep -q "lib$library\.so"; then
            echo "$file loads lib$library"
            status=1
        fi
    done
}
check libplatform.so Qt6Widgets Qt6Gui
for tool in roadfarer-db roadfarer-initdb roadfarer-receipt; do
    check "$tool" Qt6Widgets
done
exit $status
