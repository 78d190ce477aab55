#pragma once

#include <QFont>
#include <QStringList>

// The font the printed list is set in, on paper and in a PDF file. A PDF
// file carries, for each character it shows, the character's code for
// copying and searching, which the writer takes from the font's table of
// characters. In a font that draws a CJK radical and an ideograph with one
// shape (页 and ⻚, 马 and ⻢, 言 and ⾔: the Noto CJK fonts), the writer
// finds the radical first, and text copied out of the file reads wrong.
// WenQuanYi Zen Hei has a shape of its own for each, and its Latin letters
// and digits too: everything is set in it. Where it is missing, the
// interface's CJK fonts stand in.
namespace reportfont {

// The families in the order they are tried.
QStringList families();

// The font at that size, in points.
QFont font(qreal points, bool bold = false);

} // namespace reportfont
