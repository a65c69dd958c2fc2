# Paragraphs of HTML, the text the benchmarks' sites are made of.
words = ("the quick brown fox jumps over lazy dog html body table cell row "
         "link image page site menu list item text").split()


def paragraph(rng, i):
    w = " ".join(rng.choice(words) for _ in range(rng.randint(3, 12)))
    return '<p class="c%d"><a href="page%d.htm">%s</a></p>\r\n' % (i % 7, i, w)
