"""The local stack's REST surface for sync-e2e.sh: create a user, count what reached the backend."""
import json
import sys
import urllib.request


def call(url, key, path, body=None, token=None, method=None):
    request = urllib.request.Request(url + path, method=method or ("POST" if body else "GET"))
    request.add_header("apikey", key)
    # A publishable key is no JWT: it goes in the API key header alone.
    bearer = token or (key if key.count(".") == 2 else None)
    if bearer:
        request.add_header("Authorization", "Bearer " + bearer)
    data = None
    if body is not None:
        request.add_header("Content-Type", "application/json")
        data = json.dumps(body).encode()
    with urllib.request.urlopen(request, data, timeout=30) as reply:
        text = reply.read()
        return json.loads(text) if text else None


def main():
    command, url, key = sys.argv[1:4]
    if command == "create-user":
        email, password = sys.argv[4:6]
        call(url, key, "/auth/v1/admin/users",
             {"email": email, "password": password, "email_confirm": True})
        return 0
    if command == "count-seeded":
        email, password, expected = sys.argv[4], sys.argv[5], int(sys.argv[6])
        session = call(url, key, "/auth/v1/token?grant_type=password",
                       {"email": email, "password": password})
        token, user = session["access_token"], session["user"]["id"]
        ids = set()
        offset = 0
        while True:
            page = call(url, key, f"/rest/v1/clips?select=id&user_id=eq.{user}"
                        f"&order=id.asc&limit=1000&offset={offset}", token=token)
            ids.update(row["id"] for row in page)
            if len(page) < 1000:
                break
            offset += 1000
        seeded = sum(1 for i in ids if "-0000-4000-8000-" in i)
        print(f"{seeded} of {expected} stored entries in the backend")
        return 0 if seeded == expected else 1
    return 2


sys.exit(main())
