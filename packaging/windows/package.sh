#!/usr/bin/env bash
# Makes the portable zip and the NSIS installer of Quorvin for 64-bit Windows from a cross-built
# bin/ folder and the Qt for Windows it was built against.
#   packaging/windows/package.sh BUILD_BIN_DIR QT_PREFIX OUT_DIR VERSION
# Stages OUT_DIR/Quorvin-VERSION-win64/ (the programs, LANGUAGE/, the DLLs they import, Qt's
# plugins), checks that every DLL imported there is shipped or part of Windows, and writes
# OUT_DIR/Quorvin-VERSION-win64.zip and OUT_DIR/Quorvin-VERSION-setup.exe. The last two lines
# printed are the absolute paths of the zip and of the installer.
set -euo pipefail

if [[ $# -ne 4 ]]; then
    echo "usage: $0 BUILD_BIN_DIR QT_PREFIX OUT_DIR VERSION" >&2
    exit 2
fi

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BIN="$(cd "$1" && pwd)"
QT="$(cd "$2" && pwd)"
mkdir -p "$3"
OUT="$(cd "$3" && pwd)"
VERSION="$4"

TRIPLE=x86_64-w64-mingw32
CXX=$TRIPLE-g++-posix
OBJDUMP=$TRIPLE-objdump
STRIP=$TRIPLE-strip

PROGRAMS=(quorvin.exe quorvin-cli.exe quorvin-converter-sim.exe Ethernet_Update.exe)
# Loaded by Qt at run time, so no program imports them. Every image format Qt built is shipped.
PLUGINS=(platforms/qwindows.dll platforms/qoffscreen.dll platforms/qminimal.dll
    styles/qwindowsvistastyle.dll tls/qschannelbackend.dll)
# DLLs that are part of Windows 10 and 11 (lower case); api-ms-win-* and ext-ms-win-* too.
SYSTEM_DLLS=(advapi32 authz bcrypt comctl32 comdlg32 crypt32 d2d1 d3d11 d3d12 d3d9 dnsapi dwmapi
    dwrite dxgi gdi32 gdiplus imm32 iphlpapi kernel32 mpr msvcrt ncrypt netapi32 ntdll ole32
    oleacc oleaut32 opengl32 powrprof propsys rpcrt4 secur32 setupapi shcore shell32 shlwapi
    uiautomationcore user32 userenv uxtheme version winhttp wininet winmm winspool.drv wintrust
    ws2_32 wtsapi32)
# Pulled in only by test code; a shipped program that needs it is a build fault.
REFUSED_DLLS=(qt6test.dll)

fail() {
    echo "package.sh: $*" >&2
    exit 1
}

lower() { tr '[:upper:]' '[:lower:]' <<<"$1"; }

is_system_dll() {
    local name base
    name="$(lower "$1")"
    case "$name" in
        api-ms-win-* | ext-ms-win-*) return 0 ;;
    esac
    base="${name%.dll}"
    local dll
    for dll in "${SYSTEM_DLLS[@]}"; do
        [[ "$base" == "$dll" || "$name" == "$dll" ]] && return 0
    done
    return 1
}

imports() {
    "$OBJDUMP" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r'
}

# 1.001 -> 1.0.0.1 (one number per digit after the point); 1.2 or 1.2.3.4 as they are, padded.
numeric_version() {
    local v="$1"
    if [[ "$v" =~ ^([0-9]+)\.([0-9])([0-9])([0-9])$ ]]; then
        echo "${BASH_REMATCH[1]}.${BASH_REMATCH[2]}.${BASH_REMATCH[3]}.${BASH_REMATCH[4]}"
    elif [[ "$v" =~ ^[0-9]+(\.[0-9]+){0,3}$ ]]; then
        local parts
        IFS=. read -r -a parts <<<"$v"
        while ((${#parts[@]} < 4)); do parts+=(0); done
        (IFS=.; echo "${parts[*]}")
    else
        fail "version '$v' is not made of numbers and points"
    fi
}

for tool in "$CXX" "$OBJDUMP" "$STRIP" zip makensis; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
VERSION4="$(numeric_version "$VERSION")"

# Where each DLL that may be shipped comes from, by lower-case name.
declare -A SOURCE
for dll in "$QT"/bin/*.dll; do
    SOURCE["$(lower "$(basename "$dll")")"]="$dll"
done
for dll in libstdc++-6.dll libgcc_s_seh-1.dll; do
    path="$("$CXX" -print-file-name="$dll")"
    [[ -f "$path" ]] || fail "$CXX does not find $dll"
    SOURCE["$dll"]="$path"
done
SOURCE[libwinpthread-1.dll]=/usr/$TRIPLE/lib/libwinpthread-1.dll
[[ -f ${SOURCE[libwinpthread-1.dll]} ]] || fail "${SOURCE[libwinpthread-1.dll]} is missing"

# One date, that of the last commit, for the files and for the headers that strip rewrites,
# so the same commit gives the same zip.
SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$HERE" log -1 --format=%ct 2>/dev/null || date +%s)}"
export SOURCE_DATE_EPOCH

NAME="Quorvin-$VERSION-win64"
STAGE="$OUT/$NAME"
rm -rf "$STAGE"
mkdir -p "$STAGE"

ship() { # SOURCE_FILE TARGET_RELATIVE_PATH
    mkdir -p "$(dirname "$STAGE/$2")"
    "$STRIP" --strip-unneeded -o "$STAGE/$2" "$1"
}

for program in "${PROGRAMS[@]}"; do
    [[ -f "$BIN/$program" ]] || fail "$BIN/$program is missing"
    ship "$BIN/$program" "$program"
done
[[ -d "$BIN/LANGUAGE" ]] || fail "$BIN/LANGUAGE is missing"
cp -R "$BIN/LANGUAGE" "$STAGE/LANGUAGE"
for plugin in "${PLUGINS[@]}"; do
    [[ -f "$QT/plugins/$plugin" ]] || fail "$QT/plugins/$plugin is missing"
    ship "$QT/plugins/$plugin" "$plugin"
done
[[ -n "$(find "$QT/plugins/imageformats" -name '*.dll' 2>/dev/null)" ]] ||
    fail "$QT/plugins/imageformats holds no plugin"
for plugin in "$QT"/plugins/imageformats/*.dll; do
    ship "$plugin" "imageformats/$(basename "$plugin")"
done

# The DLLs the programs and plugins import, and theirs in turn, go beside the programs.
binaries() { find "$STAGE" -type f \( -iname '*.exe' -o -iname '*.dll' \) | LC_ALL=C sort; }
queue=()
while IFS= read -r file; do queue+=("$file"); done < <(binaries)
while ((${#queue[@]})); do
    file="${queue[0]}"
    queue=("${queue[@]:1}")
    while IFS= read -r dll; do
        name="$(lower "$dll")"
        if is_system_dll "$name" || [[ -n "$(find "$STAGE" -maxdepth 1 -iname "$dll")" ]]; then
            continue
        fi
        for refused in "${REFUSED_DLLS[@]}"; do
            [[ "$name" == "$refused" ]] && fail "${file#"$STAGE"/} imports $dll"
        done
        if [[ -n "${SOURCE[$name]:-}" ]]; then
            ship "${SOURCE[$name]}" "$(basename "${SOURCE[$name]}")"
            queue+=("$STAGE/$(basename "${SOURCE[$name]}")")
        fi
    done < <(imports "$file")
done

# Every imported DLL must be shipped beside the programs or be part of Windows.
missing=()
while IFS= read -r file; do
    while IFS= read -r dll; do
        if ! is_system_dll "$dll" && [[ -z "$(find "$STAGE" -maxdepth 1 -iname "$dll")" ]]; then
            missing+=("${file#"$STAGE"/}: $dll")
        fi
    done < <(imports "$file")
done < <(binaries)
if ((${#missing[@]})); then
    printf '  %s\n' "${missing[@]}" >&2
    fail "DLLs neither shipped nor part of Windows (above)"
fi

printf '%s\r\n' \
    "Quorvin $VERSION for 64-bit Windows (Windows 10 and 11), by Velmar" \
    "The configurator of the Velmar SW40518 PROFINET / HART Master converter." \
    "" \
    "quorvin.exe        the configurator" \
    "quorvin-cli.exe    the command-line tool (quorvin-cli --help)" \
    "" \
    "This copy keeps its settings, configurations and languages beside itself. Where" \
    "its folder cannot be written, or once installed under Program Files, they are kept" \
    "in %LOCALAPPDATA%\\Quorvin instead; uninstalling leaves that folder alone." \
    >"$STAGE/README.txt"

find "$STAGE" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

ZIP="$OUT/$NAME.zip"
rm -f "$ZIP"
(cd "$OUT" && find "$NAME" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -D -9 -@ "$ZIP")

# The uninstaller removes exactly the files staged here, and the folders left empty.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
nsis_path() { sed -e 's|^\./||' -e 's|/|\\|g' -e 's|\$|$$|g'; }
# shellcheck disable=SC2016 # $INSTDIR is NSIS's, not the shell's
{
    (cd "$STAGE" && find . -type f | LC_ALL=C sort) | nsis_path | sed 's|.*|Delete "$INSTDIR\\&"|'
    (cd "$STAGE" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | nsis_path |
        sed 's|.*|RMDir "$INSTDIR\\&"|'
} >"$work/uninstall-files.nsh"

SETUP="$OUT/Quorvin-$VERSION-setup.exe"
rm -f "$SETUP"
makensis -V2 -WX -DVERSION="$VERSION" -DVERSION4="$VERSION4" -DSTAGE="$STAGE" \
    -DUNINSTALL_LIST="$work/uninstall-files.nsh" -DOUTFILE="$SETUP" "$HERE/quorvin.nsi" \
    >"$work/makensis.log" 2>&1 || { cat "$work/makensis.log" >&2; fail "makensis failed"; }

echo "$ZIP"
echo "$SETUP"
