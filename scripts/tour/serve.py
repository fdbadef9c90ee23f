"""Serves the screenshot tour's pages as a web proxy would, so that the
browser shows them under their own address (http://links.example/...).
Prints the port it listens on. Usage: serve.py FOLDER"""
import functools
import http.server
import sys
import urllib.parse


class Pages(http.server.SimpleHTTPRequestHandler):
    def translate_path(self, path):
        return super().translate_path(urllib.parse.urlsplit(path).path)

    def log_message(self, *args):
        pass


handler = functools.partial(Pages, directory=sys.argv[1])
with http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as server:
    print(server.server_address[1], flush=True)
    server.serve_forever()
