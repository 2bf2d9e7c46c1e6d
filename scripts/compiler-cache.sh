# Sourced by the build scripts, after `root` is set: compile through ccache when it is
# installed, so that a second run on the same machine compiles only what changed, in
# this clone or in another one.
cmake_cache_options=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$root"   # paths inside the clone count relative to it
    export CCACHE_NOHASHDIR=true    # and so does the build folder
    cmake_cache_options=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # and for the builds these scripts start in other projects (the validator's)
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
