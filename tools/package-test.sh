#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages (packaging/build-debs.sh), checks them with lintian and by their
# contents, installs them with apt into a fresh minimal Debian 12 root that sees nothing of the
# build tree but the three .deb files, and checks the installed programs there: veldane-cli
# alone pulls in no Qt and analyses the shipped sample as the build tree's program does, the
# window answers --version and --help without a display, the manual pages render without
# warnings, the desktop entry and the AppStream metadata validate, the window started from
# /usr/bin/veldane under Xvfb shows the analysed sample (its screenshot checked by its pixels
# with tests/ui/screen_check), and the Python module, without its recommended pandas, lists the
# sample's keywords as veldane-cli does, and with pandas gives them as a DataFrame. Prints each
# check; exits 1 when any failed, naming them.
#
# Needs root (debootstrap, chroot, mounts) and Debian's mirror. The minimal root comes from
# debootstrap once and is kept as a tarball for later runs.
#   VELDANE_BUILD_DIR    the dev build whose veldane-cli and screen checker are used
#                        (default build/dev; configured and built when missing)
#   VELDANE_DEBIAN_BASE  the cached root tarball (default /tmp/veldane-debian-base.tar)
#   JOBS                 parallel jobs for building (default: all processors)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

started=$SECONDS
jobs=${JOBS:-$(nproc)}
build_dir=${VELDANE_BUILD_DIR:-build/dev}
base=${VELDANE_DEBIAN_BASE:-/tmp/veldane-debian-base.tar}
version=$(sed -n 's/^project(Veldane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

say() { echo "package-test: $*" >&2; }
failures=()
fail() {
    failures+=("$1")
    say "FAILED: $1"
}
# check DESCRIPTION COMMAND...: runs the command, records a failure when it fails.
check() {
    local what=$1
    shift
    if "$@"; then say "ok: $what"; else fail "$what"; fi
}

if [ "$(id -u)" -ne 0 ]; then
    say "needs root for debootstrap, chroot and mounts"
    exit 1
fi
# The test's own folder: lintian's report and the Debian root.
root_parent=$(mktemp -d /tmp/veldane-package-test.XXXXXX)
trap 'rm -rf "$root_parent"' EXIT
tools/setup.sh package package-test

# --- the packages --------------------------------------------------------------------------
built=$(JOBS=$jobs packaging/build-debs.sh)
mapfile -t debs <<<"$built"
cli_deb=$(printf '%s\n' "${debs[@]}" | grep '/veldane-cli_')
window_deb=$(printf '%s\n' "${debs[@]}" | grep '/veldane_')
python_deb=$(printf '%s\n' "${debs[@]}" | grep '/python3-veldane_')
say "built ${debs[*]} ($((SECONDS - started)) s)"

lintian_ok() {
    local status=0
    lintian --info --pedantic --fail-on error "${debs[@]}" >"$root_parent/lintian.txt" 2>&1 ||
        status=$?
    grep -v '^running with root privileges' "$root_parent/lintian.txt" >&2 || true
    return $status
}
check "lintian finds no error" lintian_ok

# The files of a package, one path a line without the leading "./", directories left out.
deb_files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' | sort; }
same_list() { diff -u <(echo "$1") <(echo "$2") >&2; }

expected_cli='usr/bin/veldane-cli
usr/share/doc/veldane-cli/changelog.gz
usr/share/doc/veldane-cli/copyright
usr/share/doc/veldane-cli/examples/library.txt
usr/share/man/man1/veldane-cli.1.gz'
expected_window='usr/bin/veldane
usr/share/applications/veldane-workbench.desktop
usr/share/applications/veldane.desktop
usr/share/doc/veldane/changelog.gz
usr/share/doc/veldane/copyright
usr/share/doc/veldane/examples/library.txt
usr/share/icons/hicolor/16x16/apps/veldane.png
usr/share/icons/hicolor/256x256/apps/veldane.png
usr/share/icons/hicolor/32x32/apps/veldane.png
usr/share/icons/hicolor/48x48/apps/veldane.png
usr/share/icons/hicolor/scalable/apps/veldane.svg
usr/share/man/man1/veldane.1.gz
usr/share/metainfo/io.github.veldane.veldane.metainfo.xml
usr/share/metainfo/io.github.veldane.workbench.metainfo.xml'
# The module is built for Debian's python3, whose version names the extension's file.
read -r python_version python_next extension_suffix < <(/usr/bin/python3 -c '
import sys, sysconfig
major, minor = sys.version_info[:2]
print("%d.%d %d.%d %s" % (major, minor, major, minor + 1, sysconfig.get_config_var("EXT_SUFFIX")))')
extension=_veldane$extension_suffix
expected_python="usr/lib/python3/dist-packages/veldane/$extension
usr/lib/python3/dist-packages/veldane/__init__.py
usr/lib/python3/dist-packages/veldane/__init__.pyi
usr/lib/python3/dist-packages/veldane/_clustering.py
usr/lib/python3/dist-packages/veldane/_documents.py
usr/lib/python3/dist-packages/veldane/_measures.py
usr/lib/python3/dist-packages/veldane/_veldane.pyi
usr/lib/python3/dist-packages/veldane/dask.py
usr/lib/python3/dist-packages/veldane/py.typed
usr/share/doc/python3-veldane/changelog.gz
usr/share/doc/python3-veldane/copyright"
check "veldane-cli holds exactly its files" same_list "$expected_cli" "$(deb_files "$cli_deb")"
check "veldane holds exactly its files" \
    same_list "$(sort <<<"$expected_window")" "$(deb_files "$window_deb")"
check "python3-veldane holds exactly its files" \
    same_list "$(sort <<<"$expected_python")" "$(deb_files "$python_deb")"

field() { dpkg-deb -f "$1" "$2"; }
check "veldane-cli depends on no Qt" \
    bash -c '! grep -qi qt <<<"$1"' _ "$(field "$cli_deb" Depends)"
window_depends=$(field "$window_deb" Depends)
check "veldane depends on Qt 6 Widgets (found by dpkg-shlibdeps)" \
    grep -q 'libqt6widgets6' <<<"$window_depends"
check "veldane depends on the IPA Gothic font" grep -q 'fonts-ipafont-gothic' <<<"$window_depends"
check "veldane depends on nothing of veldane-cli" \
    bash -c '! grep -q veldane-cli <<<"$1"' _ "$(field "$window_deb" Depends)"
python_depends=$(field "$python_deb" Depends)
check "python3-veldane depends on python3 $python_version and no other" \
    grep -qF "python3 (>= $python_version), python3 (<< $python_next)" <<<"$python_depends"
check "python3-veldane depends on ICU (found by dpkg-shlibdeps)" \
    grep -q 'libicu' <<<"$python_depends"
check "python3-veldane depends on no Qt, numpy, pandas, Dask or the programs" \
    bash -c '! grep -qiE "qt|numpy|pandas|dask|distributed|veldane" <<<"$1"' _ "$python_depends"
check "python3-veldane recommends pandas and networkx and suggests Dask" test \
    "$(field "$python_deb" Recommends); $(field "$python_deb" Suggests)" = \
    "python3-pandas, python3-networkx; python3-dask, python3-distributed"
check "python3-veldane is in the section python" \
    test "$(field "$python_deb" Section)" = python
check "the three packages have version $version" test \
    "$(field "$cli_deb" Version) $(field "$window_deb" Version) $(field "$python_deb" Version)" = \
    "$version $version $version"

# --- the layout of a plain cmake --install, from the dev build -----------------------------
if [ ! -f "$build_dir/CMakeCache.txt" ]; then cmake --preset dev -B "$build_dir" >&2; fi
cmake --build "$build_dir" -j "$jobs" --target veldane veldane-cli veldane_screen_check _veldane >&2
stage=$(mktemp -d /tmp/veldane-stage.XXXXXX)
cmake --install "$build_dir" --prefix "$stage" >/dev/null
# Below a prefix other than /usr the module goes where that build's cache says.
stage_python=$(sed -n 's/^VELDANE_PYTHON_INSTALL_DIR:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
expected_stage=$(printf '%s\n' "$expected_window" "$expected_cli" \
    "$(sed "s#^usr/lib/python3/dist-packages/#usr/$stage_python/#" <<<"$expected_python")" |
    sed -e 's#^usr/##' -e 's#\.gz$##' | grep -v -e '/changelog$' -e '/copyright$' | sort)
check "cmake --install lays out exactly the programs' and the module's files" \
    same_list "$expected_stage" "$(cd "$stage" && find . -type f | sed 's#^\./##' | sort)"
rm -rf "$stage"

# --- a fresh Debian 12 root ------------------------------------------------------------------
if [ ! -f "$base" ]; then
    say "making the minimal Debian 12 root $base with debootstrap"
    mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null ||
        true)
    bootstrap=$(mktemp -d /tmp/veldane-debootstrap.XXXXXX)
    debootstrap --variant=minbase bookworm "$bootstrap" "${mirror:-http://deb.debian.org/debian}" \
        >"$bootstrap.log" 2>&1 || {
        say "debootstrap failed; see $bootstrap.log"
        exit 1
    }
    cp /etc/apt/sources.list.d/debian.sources "$bootstrap/etc/apt/sources.list.d/" 2>/dev/null &&
        rm -f "$bootstrap/etc/apt/sources.list" || true
    tar -C "$bootstrap" -cf "$base.$$" . && mv "$base.$$" "$base"
    rm -rf "$bootstrap" "$bootstrap.log"
fi

root=$root_parent/root
mkdir "$root"
# The root is removed only once nothing of the host is mounted in it any more.
clean_up() {
    for mount in dev/pts dev proc sys; do umount -l "$root/$mount" 2>/dev/null || true; done
    if grep -q " $root_parent/" /proc/mounts; then
        say "left $root_parent behind: something is still mounted in it"
    else
        rm -rf "$root_parent"
    fi
}
trap clean_up EXIT
tar -C "$root" -xf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"

# Runs a command in the root with a clean environment: no display, no Qt platform.
in_root() {
    chroot "$root" env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}
# The root's apt runs as root throughout: its download folders came out of a tarball.
apt_install() {
    in_root apt-get install -y -q --no-install-recommends -o APT::Sandbox::User=root "$@" \
        >/dev/null
}

mkdir "$root/tmp/debs"
cp "$cli_deb" "$window_deb" "$python_deb" "$root/tmp/debs/"
in_root apt-get update -q -o APT::Sandbox::User=root >/dev/null
say "fresh Debian 12 root ready ($((SECONDS - started)) s)"

# --- veldane-cli alone -----------------------------------------------------------------------
check "apt installs veldane-cli" apt_install "/tmp/debs/$(basename "$cli_deb")"
check "veldane-cli brought no Qt library" \
    bash -c '[ -z "$(chroot "$1" dpkg-query -W -f="\${Package}\n" "libqt6*" 2>/dev/null)" ]' \
    _ "$root"
cli_help=$(in_root veldane-cli --help) || fail "veldane-cli --help"
if grep -q -- '--version' <<<"$cli_help"; then
    check "veldane-cli --version prints $version" \
        grep -qx "veldane-cli $version" <<<"$(in_root veldane-cli --version)"
else
    say "note: this veldane-cli has no --version yet; checking --help instead"
    check "veldane-cli --help prints the usage" grep -q '^Usage: veldane-cli analyze' <<<"$cli_help"
fi
sample=/usr/share/doc/veldane-cli/examples/library.txt
installed_tsv=$(in_root veldane-cli analyze "$sample") || fail "veldane-cli analyze of the sample"
check "the sample's keywords: lines of four tab-separated fields" \
    awk -F '\t' 'NF != 4 {exit 1} END {exit NR == 0}' <<<"$installed_tsv"
check "the installed veldane-cli lists what the build tree's lists" \
    same_list "$("$build_dir/cli/veldane-cli" analyze samples/library.txt)" "$installed_tsv"

# --- the window ------------------------------------------------------------------------------
check "apt installs veldane" apt_install "/tmp/debs/$(basename "$window_deb")"
check "every library of /usr/bin/veldane is found" \
    bash -c '! chroot "$1" ldd /usr/bin/veldane | grep -q "not found"' _ "$root"
check "veldane --version prints 'veldane $version' without a display" \
    test "$(in_root veldane --version | head -n 1)" = "veldane $version"
check "veldane --help prints the usage without a display" \
    grep -q '^Usage: veldane \[options\] \[FILE\.\.\.\]' <<<"$(in_root veldane --help)"
unknown_option_status() {
    local status=0
    in_root veldane --no-such-option >/dev/null 2>&1 || status=$?
    [ "$status" -eq 2 ]
}
check "veldane exits with 2 on an unknown option" unknown_option_status

# The installed files, checked from outside the root with the host's validators.
man_quiet() {
    local warnings
    warnings=$(LANG=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null)
    warnings+=$(mandoc -Tlint "$1" 2>&1)
    [ -z "$warnings" ] || { echo "$warnings" >&2; return 1; }
}
for page in veldane veldane-cli; do
    check "man page $page(1) renders without warnings" \
        man_quiet "$root/usr/share/man/man1/$page.1.gz"
done
check "desktop-file-validate accepts veldane.desktop" \
    desktop-file-validate "$root/usr/share/applications/veldane.desktop"
check "desktop-file-validate accepts veldane-workbench.desktop" \
    desktop-file-validate "$root/usr/share/applications/veldane-workbench.desktop"
check "appstreamcli validates the metadata with the desktop entry and icons" \
    appstreamcli validate-tree --no-net --pedantic "$root/usr"
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}'; }
for size in 16 32 48 256; do
    check "icon ${size}x${size} is a PNG image of that size" test \
        "$(png_size "$root/usr/share/icons/hicolor/${size}x${size}/apps/veldane.png")" = \
        "${size}x$size"
done

# The window under Xvfb, installed with its tools after the checks above, so that they cannot
# hide a missing dependency.
check "apt installs xvfb and xauth" apt_install xvfb xauth
# The sample of the screen test, whose picture the checker knows: a Japanese keyword first.
screenshot=build/package/screenshot.png
rm -f "$root/tmp/screenshot.png" "$screenshot"
cp tests/ui/data/window_sample.txt "$root/tmp/window_sample.txt"
check "/usr/bin/veldane opens a sample under Xvfb and saves a screenshot" \
    in_root xvfb-run -a -s "-screen 0 1024x768x24" \
    /usr/bin/veldane --select-row 0 --screenshot /tmp/screenshot.png /tmp/window_sample.txt
if [ -s "$root/tmp/screenshot.png" ]; then
    cp "$root/tmp/screenshot.png" "$screenshot"
    check "the screenshot shows the analysed sample by its pixels ($screenshot)" \
        "$build_dir/tests/ui/veldane_screen_check" "$screenshot"
else
    fail "no screenshot written"
fi

# --- the Python module ------------------------------------------------------------------------
# The sample's keywords as the rows of veldane-cli analyze, from the module; with "pandas" as
# its argument, from the DataFrame of to_pandas(), whose columns are checked too.
python_rows='
import sys
import veldane

analysis = veldane.analyze(veldane.read_text(sys.argv[1]))
if sys.argv[2] == "pandas":
    frame = analysis.to_pandas()
    columns = ["text", "kind", "kind_name", "length", "frequency"]
    assert list(frame.columns) == columns, list(frame.columns)
    rows = frame[["text", "kind_name", "length", "frequency"]].itertuples(index=False)
else:
    rows = ((k.text, k.kind_name, k.length, k.frequency) for k in analysis)
for row in rows:
    print("\t".join(map(str, row)))
'
check "apt installs python3-veldane without its recommendations" \
    apt_install "/tmp/debs/$(basename "$python_deb")"
no_numpy_or_pandas() {
    ! in_root dpkg-query -W -f='${Status}\n' python3-numpy python3-pandas 2>/dev/null |
        grep -q 'ok installed'
}
check "python3-veldane brought neither numpy nor pandas" no_numpy_or_pandas
check "veldane.__version__ is $version" \
    test "$(in_root python3 -c 'import veldane; print(veldane.__version__)')" = "$version"
module_rows=$(in_root python3 -c "$python_rows" "$sample" plain) ||
    fail "python3 analyses the sample with veldane"
check "the module lists the sample's keywords as the installed veldane-cli does" \
    same_list "$installed_tsv" "$module_rows"
check "apt installs python3-pandas" apt_install python3-pandas
pandas_rows=$(in_root python3 -c "$python_rows" "$sample" pandas) ||
    fail "to_pandas() of the sample's analysis"
check "to_pandas() holds the rows of the installed veldane-cli" \
    same_list "$installed_tsv" "$pandas_rows"
# The installation byte-compiled the modules and the imports above ran as root: the removal
# must take what they wrote too.
purge_leaves_nothing() {
    in_root apt-get purge -y -q -o APT::Sandbox::User=root python3-veldane >/dev/null &&
        [ ! -e "$root/usr/lib/python3/dist-packages/veldane" ]
}
check "apt removes python3-veldane and its byte-compiled files" purge_leaves_nothing

say "took $((SECONDS - started)) s"
if [ ${#failures[@]} -ne 0 ]; then
    say "${#failures[@]} check(s) failed:"
    printf '  %s\n' "${failures[@]}" >&2
    exit 1
fi
say "all checks passed"
