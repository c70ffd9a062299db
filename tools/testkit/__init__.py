"""What the end-to-end tests and the benchmark both need to run the program under test:

  processes   reading a process tree from /proc, ending it, being a subreaper
  xserver     an Xvfb of our own
  web_server  a web server on 127.0.0.1 that records every request it answers
  memory      what a process tree costs: PSS, footprint, CPU time (in all and by thread)
  window_manager  a window manager's close (WM_DELETE_WINDOW) without a window manager
  timing      how long the program is given, and waiting for it
  display     the Xvfb the program runs on, driven with xdotool and read back in screenshots
  partner_site    the e2e channel table's partner site, recording what reaches it
  program_run     the program run from a clean profile, and its whole process tree ended
  tray_host   a private session bus with a notification area (StatusNotifierWatcher and host)
  login_cycles    start, log in and leave by every way out, each checked by the next start

The standard library only, but for display (Pillow) and tray_host (python3-gi), so run with
Debian's /usr/bin/python3. Neither side installs this package: each puts the folder above it
(tools/) on sys.path.
"""
