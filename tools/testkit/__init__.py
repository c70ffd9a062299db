"""What the end-to-end tests and the benchmark both need to run the program under test:

  processes   reading a process tree from /proc, ending it, being a subreaper
  xserver     an Xvfb of our own
  web_server  a web server on 127.0.0.1 that records every request it answers
  memory      what a process tree costs: PSS, footprint, CPU time (in all and by thread)
  window_manager  a window manager's close (WM_DELETE_WINDOW) without a window manager

Only the standard library is used. Neither side installs this package: each puts the folder
above it (tools/) on sys.path.
"""
