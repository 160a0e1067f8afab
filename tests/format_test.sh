#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes of it.
set -eu
cd "$1"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
