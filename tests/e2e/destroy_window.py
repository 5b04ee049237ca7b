# Destroys a window that belongs to another client, as a window manager or a tool can:
#   destroy_window.py WINDOW_ID   (on $DISPLAY)
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
d = x.XOpenDisplay(None)
if not d:
    sys.exit("cannot open display")
x.XDestroyWindow(d, int(sys.argv[1], 0))
x.XSync(d, 0)
