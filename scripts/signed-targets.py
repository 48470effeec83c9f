#!/usr/bin/env python3
"""Prints COUNT signed configuration requests for load tests, one per line: the request target, a tab,
the signature. Each carries its own "nonce" item, so each signature is new to the replay check; all lie
in the server's time stamp window when used within about four minutes.

Usage: signed-targets.py SETTINGS COUNT [ROW] [CONFIG]  (ROW: the settings' "servers" key, default 3;
CONFIG: the configuration asked for, default gift_game_list). The device description is DES-encrypted
with the row's key through the openssl command (legacy provider).
"""
import base64
import hashlib
import hmac
import json
import subprocess
import sys
import time


def b64url(data: bytes) -> str:
    return base64.urlsafe_b64encode(data).decode().rstrip("=")


def main() -> int:
    settings, count = sys.argv[1], int(sys.argv[2])
    row_key = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    config = sys.argv[4] if len(sys.argv) > 4 else "gift_game_list"
    rows = json.load(open(settings))["servers"]
    row = next(r for r in rows if r.get("key") == row_key)
    key8 = row["desKey"].encode()[:8]
    device = subprocess.run(
        ["openssl", "enc", "-des-ecb", "-K", key8.hex(), "-nosalt", "-provider", "legacy", "-provider", "default"],
        input=b'{"did":"load","dtype":1}', capture_output=True, check=True).stdout
    device_text = b64url(device)
    secret = row["apiSecret"].encode()
    path = "/api/v4/configurations"
    now = int(time.time() * 1000)
    out = sys.stdout
    for i in range(count):
        query = f"config_names={config}&app_key={row['apiKey']}&device={device_text}&timestamp={now}&nonce={i}"
        sig = b64url(hmac.new(secret, f"GET\n{path}\n{query}\n".encode(), hashlib.sha256).digest())
        out.write(f"{path}?{query}\t{sig}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
