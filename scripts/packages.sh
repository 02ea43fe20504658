# Installs the Debian packages the build, the tests and the demo need.
# Sourced by run-demo and run-tests; skips apt-get when everything is there.
SORVANE_PACKAGES="cmake g++ make pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev
  libharfbuzz-dev fonts-ipafont-gothic libvorbis-dev libogg-dev libavformat-dev
  libavcodec-dev libswscale-dev libswresample-dev libavutil-dev libgtest-dev libgmock-dev
  libbenchmark-dev libpixman-1-dev zlib1g-dev libbz2-dev clang libclang-rt-dev xvfb xauth xdotool x11-apps python3"

sorvane_install_packages() {
    local missing=""
    for p in $SORVANE_PACKAGES; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $p"
        fi
    done
    if [ -n "$missing" ]; then
        echo "Installing:$missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        # shellcheck disable=SC2086
        apt-get install -y -qq --no-install-recommends $missing
    fi
}
