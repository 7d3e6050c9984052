# Sourced by testing/wine-run and ./run: starts an Xvfb on a display of its
# own and exports DISPLAY; xvfb_pid is then the server to kill at the end.
# Xvfb picks the display itself (-displayfd): it takes the first whose lock
# it can make, atomically, and writes the number once it accepts clients, so
# two runs that start together never share one.
start_own_display() {
  local dir number=
  dir=$(mktemp -d)
  mkfifo "$dir/displayfd"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dir/displayfd" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 30 number <"$dir/displayfd" || true
  rm -rf "$dir"
  if [ -z "$number" ]; then
    kill "$xvfb_pid" 2>/dev/null
    xvfb_pid=
    return 1
  fi
  export DISPLAY=":$number"
}
