#include "reportfont.h"

namespace reportfont {

QStringList families()
{
    return {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN")};
}

QFont font(qreal points, bool bold)
{
    QFont out;
    out.setFamilies(families());
    out.setPointSizeF(points);
    out.setBold(bold);
    // The same shapes and widths on paper, in the file and in the preview.
    out.setHintingPreference(QFont::PreferNoHinting);
    out.setStyleStrategy(QFont::PreferOutline);
    return out;
}

} // namespace reportfont
