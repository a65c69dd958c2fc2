# Inputs of the on-disk find and replace benchmark: one 1 GiB HTML file and a
# site of 10,000 HTML files of 2 to 20 KB, 1,000 of them holding the term.
import os
import random
import sys

work = sys.argv[1]
rng = random.Random(1)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from sitetext import page, paragraph  # noqa: E402

chunk = "".join(paragraph(rng, i) for i in range(2000)).encode()
with open(os.path.join(work, "big.htm"), "wb") as f:
    left = 1 << 30
    while left:
        n = min(len(chunk), left)
        f.write(chunk[:n])
        left -= n

site = os.path.join(work, "site")
for d in range(100):
    os.makedirs(os.path.join(site, "d%02d" % d), exist_ok=True)
for n in range(10000):
    text = page(rng, rng.randint(2000, 20000), "velanu-old-term" if n % 10 == 0 else None)
    with open(os.path.join(site, "d%02d" % (n % 100), "page%05d.htm" % n), "wb") as f:
        f.write(text)
