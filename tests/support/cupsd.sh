#!/usr/bin/env bash
# A private print system for tests: a cupsd of its own in a folder the caller
# gives (make it with mktemp -d; keep the path short, the socket lives in it),
# listening only on a domain socket there, with one queue made the default.
#
#   cupsd.sh start DIR [DPI]  starts cupsd, creates the queue "Hueberry_Test"
#                             (US letter, quarter-inch margins, DPI dots per
#                             inch, 300 unless told) and makes it the default;
#                             prints the CUPS_SERVER value to use (the socket,
#                             DIR/cups.sock) and writes DIR/env for sourcing
#   cupsd.sh add DIR NAME     adds another queue like it, named NAME
#   cupsd.sh wait DIR [S]     waits (up to 20 s unless told) until no job of
#                             the queue is pending, held or processing
#   cupsd.sh jobs DIR         lists the jobs not completed, one per line
#   cupsd.sh stop DIR         stops that cupsd, and only it, and waits for it
#
# Every document that arrives is kept as it arrived: DIR/spool/dNNNNN-001 for
# job NNNNN (five digits); the queue passes PDF through unchanged, so each is
# the PDF the program sent. Jobs that completed are kept in the history.
# Works as root and as any other user; needs cups-daemon and cups-client.
set -euo pipefail

cmd="${1:-}"
dir="${2:-}"
[[ -n "$cmd" && -n "$dir" ]] || { echo "usage: $0 start|add|wait|jobs|stop DIR" >&2; exit 2; }
queue=Hueberry_Test
sock="$dir/cups.sock"

lpstat_() { lpstat -h "$sock" "$@"; }
running() { [[ "$(lpstat_ -r 2>/dev/null)" == "scheduler is running" ]]; }

case "$cmd" in
start)
  dpi="${3:-300}"
  [[ "$dpi" =~ ^[0-9]+$ ]] || { echo "cupsd.sh: DPI must be a number" >&2; exit 2; }
  cupsd_bin=$(command -v cupsd || echo /usr/sbin/cupsd)
  mkdir -p "$dir"/{etc/ppd,etc/ssl,spool/tmp,cache,state,log}
  # Filters run as the daemon's user when it is started as root: they must
  # reach the spool.
  chmod 0755 "$dir" "$dir/spool" "$dir/cache" "$dir/state"
  chmod 1777 "$dir/spool/tmp"
  group=$(id -gn)
  cat >"$dir/etc/cups-files.conf" <<EOF
FileDevice Yes
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
SystemGroup $group
Printcap $dir/printcap
EOF
  cat >"$dir/etc/cupsd.conf" <<EOF
LogLevel warn
Listen $sock
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
PreserveJobFiles Yes
PreserveJobHistory Yes
MaxJobs 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  # A printer that takes PDF as it is: no filter stands between the job and
  # the device, so what arrives is what was sent.
  cat >"$dir/keeper.ppd" <<EOF
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "KEEPER.PPD"
*Manufacturer: "Test"
*Product: "(PDF Keeper)"
*ModelName: "PDF Keeper"
*ShortNickName: "PDF Keeper"
*NickName: "PDF Keeper"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter2: "application/pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "18 18 594 774"
*ImageableArea A4/A4: "18 18 577 824"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
*PaperDimension A4/A4: "595 842"
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 20 AnySetup *Resolution
*DefaultResolution: ${dpi}dpi
*Resolution ${dpi}dpi/${dpi} dpi: "<</HWResolution[${dpi} ${dpi}]>>setpagedevice"
*CloseUI: *Resolution
EOF
  "$cupsd_bin" -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
    >"$dir/log/cupsd.out" 2>&1 </dev/null &
  pid=$!
  echo "$pid" >"$dir/cupsd.child"
  # Up to 20 s: a loaded machine starts a daemon slowly.
  for _ in $(seq 400); do
    running && break
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "cupsd.sh: cupsd did not start" >&2
      cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
      exit 1
    fi
    sleep 0.05
  done
  running || { echo "cupsd.sh: cupsd does not answer" >&2; exit 1; }
  lpadmin -h "$sock" -p "$queue" -E -v file:/dev/null -P "$dir/keeper.ppd" 2>"$dir/log/lpadmin.err" || {
    cat "$dir/log/lpadmin.err" >&2; exit 1; }
  lpadmin -h "$sock" -d "$queue"
  printf 'CUPS_SERVER=%q\nexport CUPS_SERVER\n' "$sock" >"$dir/env"
  echo "$sock"
  ;;
add)
  name="${3:-}"
  [[ "$name" =~ ^[A-Za-z0-9_]+$ ]] || { echo "cupsd.sh: a queue name is letters, digits and _" >&2; exit 2; }
  lpadmin -h "$sock" -p "$name" -E -v file:/dev/null -P "$dir/keeper.ppd" 2>>"$dir/log/lpadmin.err" || {
    cat "$dir/log/lpadmin.err" >&2; exit 1; }
  ;;
wait)
  end=$(( $(date +%s) + ${3:-20} ))
  while [[ -n "$(lpstat_ -o "$queue" 2>/dev/null)" ]]; do
    (( $(date +%s) < end )) || { echo "cupsd.sh: jobs still open:" >&2; lpstat_ -o >&2; exit 1; }
    sleep 0.05
  done
  ;;
jobs)
  lpstat_ -o "$queue" 2>/dev/null || true
  ;;
stop)
  [[ -f "$dir/cupsd.child" ]] || exit 0
  pid=$(cat "$dir/cupsd.child")
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid"
    for _ in $(seq 200); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
  fi
  rm -f "$dir/cupsd.child"
  ;;
*)
  echo "usage: $0 start|add|wait|jobs|stop DIR" >&2
  exit 2
  ;;
esac
