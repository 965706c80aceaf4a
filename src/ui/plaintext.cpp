/*
 * Turns a name into tooltip text, escaping it only where Qt would guess at markup.
 */
#include "ui/plaintext.h"

#include <QTextDocument>

namespace tavik {

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace tavik
