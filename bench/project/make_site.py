# A project of 10,000 HTML files of about 10 KiB in 100 folders; one file in
# ten holds the word, once to five times. Writes the site, the settings
# folder's VELANU.INI and the project's list file P1.INI.
import os
import random
import sys

work, word = sys.argv[1], sys.argv[2]
rng = random.Random(2)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from sitetext import paragraph as site_paragraph  # noqa: E402


def paragraph(i):
    return site_paragraph(rng, i)

site = os.path.join(work, "site")
keys = []
for n in range(10000):
    folder = "d%02d" % (n % 100)
    os.makedirs(os.path.join(site, folder), exist_ok=True)
    parts, length, i = [], 0, 0
    size = rng.randint(8000, 12500)
    while length < size:
        p = paragraph(i)
        parts.append(p)
        length += len(p)
        i += 1
    if n % 10 == 0:
        for _ in range(rng.randint(1, 5)):
            parts.insert(rng.randrange(len(parts) + 1), "<b>%s</b>\r\n" % word)
    name = "page%05d.htm" % n
    with open(os.path.join(site, folder, name), "wb") as f:
        f.write("".join(parts).encode())
    keys.append(folder + "\\" + name)

home = os.path.join(work, "home")
os.makedirs(home, exist_ok=True)
with open(os.path.join(home, "VELANU.INI"), "wb") as f:
    f.write(("[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\n\r\n[Project1]\r\n"
             "Name=Site\r\nRoot=%s\r\n" % site).encode())
with open(os.path.join(home, "P1.INI"), "wb") as f:
    f.write(("[AllHTML]\r\n" + "".join(k + "=\r\n" for k in keys) + "[NewHTML]\r\n").encode())
