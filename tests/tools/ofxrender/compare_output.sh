#!/bin/sh
# Runs a command and fails unless its standard output equals the expected file.
# usage: compare_output.sh EXPECTED COMMAND [ARGS...]
set -eu
expected=$1
shift
"$@" | diff -u "$expected" -
