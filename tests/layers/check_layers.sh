#!/bin/sh
# check_layers.sh CMAKE SOURCE_DIR WORK_DIR LAYER_CHECK
# Configures the project in WORK_DIR only to write its target graph, then checks the graph
# against the README's layer table.
set -e
cmake_command=$1 source_dir=$2 work_dir=$3 layer_check=$4
rm -rf "$work_dir"
"$cmake_command" -S "$source_dir" -B "$work_dir" -G Ninja --graphviz="$work_dir/targets.dot" > "$work_dir.log" 2>&1 ||
  { cat "$work_dir.log"; exit 1; }
exec "$layer_check" "$source_dir/README.md" "$work_dir/targets.dot"
