# Sourced by the scripts and tests that drive the real window under a virtual X server.
#   start_virtual_display WIDTHxHEIGHTxDEPTH [Xvfb options...]
# starts Xvfb on a display number it picks itself and sets $display (":N") and $xvfb (its pid).
# A number picked at random can be one that another run already holds: Xvfb then exits, and the
# app would open on the other run's screen, take its clicks and end with its server.
start_virtual_display() {
  local told number
  told=$(mktemp) || return 1
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp "${@:2}" 3>"$told" >/dev/null 2>&1 &
  xvfb=$!
  display=
  # Xvfb writes the number and a newline once it accepts connections; read succeeds only then.
  for _ in $(seq 200); do
    if read -r number <"$told"; then display=":$number"; break; fi
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$told"
  [ -n "$display" ] || { echo "the virtual X server did not start" >&2; return 1; }
}
