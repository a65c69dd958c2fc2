# A throw-away FTP server on loopback for tests: one user in one home folder,
# the server's root. With --login the user starts in that folder below it, as
# on a server whose login folder is not its root. Prints the port it listens
# on, then serves until it is killed.
import argparse
import asynchat
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--home", required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--perm", default="elradfmwMT")
    ap.add_argument("--throttle", type=int, default=0, help="bytes per second received")
    ap.add_argument("--idle", type=int, default=60, help="idle timeout in seconds")
    ap.add_argument("--banner", default="")
    ap.add_argument("--login", default="", help="folder below the home entered at login")
    a = ap.parse_args()

    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    auth = DummyAuthorizer()
    auth.add_user(a.user, a.password, a.home, perm=a.perm)

    class Handler(FTPHandler):
        # Replies that name a folder (CWD, MKD) give its bytes back as they
        # came, as the commands are read with surrogateescape below.
        def push(self, s):
            asynchat.async_chat.push(self, s.encode("utf8", self.unicode_errors))

        def on_login(self, username):
            if a.login:
                self.fs.cwd = "/" + a.login.strip("/")

    Handler.authorizer = auth
    Handler.auth_failed_timeout = 0
    Handler.timeout = a.idle
    # 8-bit names pass through byte for byte.
    Handler.unicode_errors = "surrogateescape"
    if a.banner:
        Handler.banner = a.banner
    if a.throttle:
        class Dtp(ThrottledDTPHandler):
            read_limit = a.throttle
        Handler.dtp_handler = Dtp

    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.address[1], flush=True)
    server.serve_forever()


main()
