# Paragraphs of HTML, the text the benchmarks' sites are made of.
words = ("the quick brown fox jumps over lazy dog html body table cell row "
         "link image page site menu list item text").split()


def paragraph(rng, i):
    w = " ".join(rng.choice(words) for _ in range(rng.randint(3, 12)))
    return '<p class="c%d"><a href="page%d.htm">%s</a></p>\r\n' % (i % 7, i, w)


def page(rng, size, word=None):
    """Paragraphs up to Size bytes; with Word, it goes in one to five times
    at random places."""
    parts, length, i = [], 0, 0
    while length < size:
        p = paragraph(rng, i)
        parts.append(p)
        length += len(p)
        i += 1
    if word is not None:
        for _ in range(rng.randint(1, 5)):
            parts.insert(rng.randrange(len(parts) + 1), "<b>%s</b>\r\n" % word)
    return "".join(parts).encode()
