"""The C library's wcwidth() in the C.UTF-8 locale, as the generators of
src/text/width_table.inc and src/text/escape_table.inc read it, and the
library's version, which both tables name so that they come from one."""

import ctypes
import sys

LC_CTYPE = 0  # glibc's value
LOCALE = b"C.UTF-8"


def wcwidth_and_version():
    """wcwidth() of a character in C.UTF-8, and glibc's version; exits when
    the library has no such locale, whose widths could not be read."""
    libc = ctypes.CDLL("libc.so.6")
    libc.setlocale.argtypes = [ctypes.c_int, ctypes.c_char_p]
    libc.setlocale.restype = ctypes.c_char_p
    libc.wcwidth.argtypes = [ctypes.c_wchar]
    libc.wcwidth.restype = ctypes.c_int
    libc.gnu_get_libc_version.argtypes = []
    libc.gnu_get_libc_version.restype = ctypes.c_char_p
    if libc.setlocale(LC_CTYPE, LOCALE) is None:
        sys.exit(f"{sys.argv[0]}: the C library has no {LOCALE.decode()} locale; widths cannot be read")
    return (lambda c: libc.wcwidth(chr(c))), libc.gnu_get_libc_version().decode()
