/*
 * Paints each toolbar picture in code, with Qt paths and shapes, onto a transparent 24×24 pixmap.
 * icon() makes the pixmap, turns on antialiasing, calls one drawing function chosen by Picture,
 * and wraps the result in a QIcon. The drawing functions share helpers for a page, lines of text,
 * a signature stroke and an arrow. The painter keeps its pen and brush between calls, so each
 * function sets its own before drawing. All coordinates are pixels on the 24×24 grid, with y
 * growing downward.
 */
#include "app/ToolbarPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace toolbar {

namespace {

constexpr int kSize = 24;

const QColor kOutline(60, 60, 60);
const QColor kPaper(255, 255, 255);
const QColor kInk(30, 80, 190);
const QColor kGreen(30, 150, 60);
const QColor kRed(200, 40, 40);
const QColor kGold(225, 170, 40);

// A sheet of paper with a folded corner, in the given rectangle.
void drawPage(QPainter& p, const QRectF& r)
{
    // The folded corner is 30% of the width; for the 14-wide page of drawClose that is 4.2 pixels
    // each way.
    const qreal fold = r.width() * 0.3;
    QPainterPath sheet;
    sheet.moveTo(r.left(), r.top());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.right(), r.bottom());
    sheet.lineTo(r.left(), r.bottom());
    sheet.closeSubpath();
    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(kPaper);
    p.drawPath(sheet);
    // These two lines draw the crease of the fold inside the cut corner.
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Lines of text on a page.
void drawLines(QPainter& p, const QRectF& r, int count)
{
    p.setPen(QPen(QColor(150, 150, 150), 1.0));
    for (int i = 0; i < count; ++i) {
        // Lines start at 35% of the height and are 15% apart; on drawSign's page, top 2 and height
        // 20, they fall at y 9 and 12.
        const qreal y = r.top() + r.height() * (0.35 + 0.15 * i);
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    }
}

// A handwritten stroke, the picture of a signature.
void drawSignature(QPainter& p, QPointF from, qreal width)
{
    QPainterPath stroke;
    stroke.moveTo(from);
    // Two cubic segments each span half the width, with control points swinging above (negative y)
    // and below the baseline; the stroke ends 2 pixels above where it began.
    stroke.cubicTo(from + QPointF(width * 0.2, -6), from + QPointF(width * 0.3, 5), from + QPointF(width * 0.5, 0));
    stroke.cubicTo(from + QPointF(width * 0.7, -5), from + QPointF(width * 0.8, 4), from + QPointF(width, -2));
    p.setPen(QPen(kInk, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stroke);
}

// A thick arrow pointing right, its tip at tip.
void drawArrow(QPainter& p, QPointF tip, qreal length, const QColor& colour)
{
    QPainterPath arrow;
    arrow.moveTo(tip);
    // The head reaches 5 pixels back and 5 up and down from the tip, and the shaft is 4 pixels
    // thick. With tip (23,16) and length 12, the shaft starts at x 11.
    arrow.lineTo(tip + QPointF(-5, -5));
    arrow.lineTo(tip + QPointF(-5, -2));
    arrow.lineTo(tip + QPointF(-length, -2));
    arrow.lineTo(tip + QPointF(-length, 2));
    arrow.lineTo(tip + QPointF(-5, 2));
    arrow.lineTo(tip + QPointF(-5, 5));
    arrow.closeSubpath();
    p.setPen(QPen(colour.darker(140), 0.8));
    p.setBrush(colour);
    p.drawPath(arrow);
}

void drawOpen(QPainter& p)
{
    p.setPen(QPen(kOutline, 1.0));
    // A darker back of the folder with a tab, then a lighter front slanted over it.
    p.setBrush(kGold.darker(115));
    QPainterPath back;
    back.moveTo(2, 6);
    back.lineTo(9, 6);
    back.lineTo(11, 8);
    back.lineTo(20, 8);
    back.lineTo(20, 20);
    back.lineTo(2, 20);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(kGold);
    QPainterPath front;
    front.moveTo(2, 20);
    front.lineTo(6, 11);
    front.lineTo(23, 11);
    front.lineTo(20, 20);
    front.closeSubpath();
    p.drawPath(front);
}

void drawClose(QPainter& p)
{
    const QRectF page(4, 2, 14, 18);
    drawPage(p, page);
    drawLines(p, page, 4);
    p.setPen(QPen(kRed, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(13, 13), QPointF(21, 21));
    p.drawLine(QPointF(21, 13), QPointF(13, 21));
}

void drawSave(QPainter& p)
{
    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(6, 3, 12, 7));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(7, 14, 10, 7));
    p.setBrush(kOutline);
    p.drawRect(QRectF(14, 4, 2, 5));
}

void drawGenerateKey(QPainter& p)
{
    p.setPen(QPen(kGold.darker(160), 1.0));
    p.setBrush(kGold);
    QPainterPath key;
    key.addEllipse(QRectF(2, 6, 11, 11));
    key.addRect(QRectF(12, 10, 10, 3));
    key.addRect(QRectF(17, 13, 2, 4));
    key.addRect(QRectF(20, 13, 2, 3));
    // Merges the ring, shaft and teeth into one outline, so their overlaps are filled instead of
    // cut out by the odd-even fill rule.
    key = key.simplified();
    QPainterPath hole;
    hole.addEllipse(QRectF(5, 9.5, 4, 4));
    // Cutting the hole out of the path leaves it transparent, not painted white.
    p.drawPath(key.subtracted(hole));
}

void drawSign(QPainter& p)
{
    const QRectF page(4, 2, 16, 20);
    drawPage(p, page);
    drawLines(p, page, 2);
    drawSignature(p, QPointF(6, 17), 12);
}

void drawVerify(QPainter& p)
{
    const QRectF page(3, 2, 15, 19);
    drawPage(p, page);
    drawSignature(p, QPointF(5, 9), 9);
    // Round caps and joins keep the thick check mark's ends and corner smooth.
    p.setPen(QPen(kGreen, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath check;
    check.moveTo(10, 16);
    check.lineTo(14, 20);
    check.lineTo(22, 10);
    p.drawPath(check);
}

void drawExtractDocument(QPainter& p)
{
    const QRectF page(2, 2, 14, 19);
    drawPage(p, page);
    drawLines(p, page, 4);
    drawArrow(p, QPointF(23, 16), 12, kGreen);
}

void drawExtractSignature(QPainter& p)
{
    drawSignature(p, QPointF(2, 8), 18);
    drawArrow(p, QPointF(23, 17), 14, kGreen);
}

void drawExit(QPainter& p)
{
    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(QColor(150, 95, 50));
    p.drawRect(QRectF(3, 2, 11, 20));
    p.setBrush(kGold);
    p.drawEllipse(QRectF(10, 11, 2, 2));
    drawArrow(p, QPointF(23, 12), 11, kRed);
}

void drawHelp(QPainter& p)
{
    p.setPen(QPen(kInk.darker(140), 1.0));
    p.setBrush(kInk);
    p.drawEllipse(QRectF(2, 2, 20, 20));
    // The painter's default font is copied, then made bold at a fixed pixel size so that "?" fits
    // the 20-pixel circle.
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(15);
    p.setFont(font);
    p.setPen(kPaper);
    p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
}

} // namespace

QIcon icon(Picture picture)
{
    QPixmap pixmap(kSize, kSize);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A Picture value with no case here leaves the pixmap blank.
    switch (picture) {
    case Picture::Open: drawOpen(p); break;
    case Picture::Close: drawClose(p); break;
    case Picture::Save: drawSave(p); break;
    case Picture::GenerateKey: drawGenerateKey(p); break;
    case Picture::Sign: drawSign(p); break;
    case Picture::Verify: drawVerify(p); break;
    case Picture::ExtractDocument: drawExtractDocument(p); break;
    case Picture::ExtractSignature: drawExtractSignature(p); break;
    case Picture::Exit: drawExit(p); break;
    case Picture::Help: drawHelp(p); break;
    }
    // Painting is ended before the pixmap is handed to QIcon.
    p.end();
    return QIcon(pixmap);
}

} // namespace toolbar
