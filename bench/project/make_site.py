# A project of 10,000 HTML files of about 10 KiB in 100 folders; one file in
# ten holds the word, once to five times. Writes the site, the settings
# folder's VELANU.INI and the project's list file P1.INI.
import os
import random
import sys

work, word = sys.argv[1], sys.argv[2]
rng = random.Random(2)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from sitetext import page  # noqa: E402

site = os.path.join(work, "site")
keys = []
for n in range(10000):
    folder = "d%02d" % (n % 100)
    os.makedirs(os.path.join(site, folder), exist_ok=True)
    text = page(rng, rng.randint(8000, 12500), word if n % 10 == 0 else None)
    name = "page%05d.htm" % n
    with open(os.path.join(site, folder, name), "wb") as f:
        f.write(text)
    keys.append(folder + "\\" + name)

home = os.path.join(work, "home")
os.makedirs(home, exist_ok=True)
with open(os.path.join(home, "VELANU.INI"), "wb") as f:
    f.write(("[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\n\r\n[Project1]\r\n"
             "Name=Site\r\nRoot=%s\r\n" % site).encode())
with open(os.path.join(home, "P1.INI"), "wb") as f:
    f.write(("[AllHTML]\r\n" + "".join(k + "=\r\n" for k in keys) + "[NewHTML]\r\n").encode())
