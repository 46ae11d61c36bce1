#!/usr/bin/env bash
# Fails when a source file includes a header of a later layer, when a widget
# is used outside app/, or when the layers that run processes and ffmpeg
# (process, media, processing, conversion, overlay) reach for the player or the GUI.
# The layers, first to last: a folder may include its own headers and those
# of the folders before it. Tests follow the folder of what they test.
set -uo pipefail
cd "$(dirname "$0")/.."

layers=(base config process media player cutlist playback processing conversion overlay core view app)
rank() {
    local i
    for i in "${!layers[@]}"; do
        [[ ${layers[$i]} == "$1" ]] && { echo "$i"; return; }
    done
    echo -1
}

status=0
while IFS= read -r file; do
    folder=${file#*/}
    folder=${folder%%/*}
    own=$(rank "$folder")
    [[ $own -lt 0 ]] && continue
    while IFS=: read -r line include; do
        target=${include#*\"}
        target=${target%%/*}
        theirs=$(rank "$target")
        if [[ $theirs -gt $own ]]; then
            echo "$file:$line: $folder/ includes $target/, a later layer"
            status=1
        fi
    done < <(grep -n -o '^#include "[a-z_]*/' "$file")
    if [[ $file == src/* && $folder =~ ^(process|media|processing|conversion|overlay)$ ]] &&
        grep -n -E '^#include [<"](mpv/|player/|Qt(Gui|Widgets)/|Q(GuiApplication|Window|Screen|OpenGL[A-Za-z]*|Image|Pixmap|Painter|Color)>)' "$file"; then
        echo "$file: $folder/ runs without the player and the GUI"
        status=1
    fi
    if [[ $folder != app ]] &&
        grep -n -E '^#include <(QtWidgets/|Q(Widget|MainWindow|Dialog|PushButton|Label|Menu|MenuBar|Slider|SpinBox|LineEdit|ProgressBar|MessageBox|FileDialog|Application|LayoutItem|BoxLayout|VBoxLayout|HBoxLayout)>)' "$file"; then
        echo "$file: widgets belong in app/"
        status=1
    fi
done < <(find src tests -name '*.h' -o -name '*.cpp' | sort)

[[ $status -eq 0 ]] && echo "layers: every include points to the same or an earlier layer"
exit $status
