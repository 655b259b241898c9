/*
 * Paints every icon in code on a 100 by 100 canvas. render turns a drawing function into one
 * scaled pixmap, and icon collects several sizes of the same drawing into a QIcon. Each public
 * Pictures function passes a lambda that combines the shared helpers. Most buttons start with disc
 * and then fill a white symbol through fillGlyph. Every helper sets the painter's pen and brush
 * for itself and leaves them changed for whatever draws next.
 */
#include "app/widgets/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QtMath>

#include <functional>

namespace tb::gui {

namespace {

// Every picture is drawn on a 100 x 100 canvas and scaled to the pixel size asked for.
using Drawing = std::function<void(QPainter&)>;

// The symbol colour and the two disc shadings used by the transport, mute and loop buttons; the
// other pictures pass their own colours.
const QColor kGlyph(255, 255, 255);
const QColor kSlateTop(0x7d, 0x90, 0xa4);
const QColor kSlateBottom(0x3c, 0x4a, 0x5a);
const QColor kAccentTop(0xec, 0x6a, 0x8a);
const QColor kAccentBottom(0xb9, 0x2b, 0x4e);

// Canvas units map to pixels by size / 100: at size 24 the scale is 0.24, so the canvas centre
// (50, 50) lands on pixel (12, 12). The transparent fill keeps the corners outside a disc
// see-through.
QPixmap render(int size, const Drawing& draw) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 100.0, size / 100.0);
    draw(painter);
    return pixmap;
}

// One pixmap per requested size lets the icon choose a drawing made at that size instead of
// scaling one bitmap; the drawing runs once per size.
QIcon icon(const Drawing& draw, std::initializer_list<int> sizes) {
    QIcon result;
    for (int size : sizes) {
        result.addPixmap(render(size, draw));
    }
    return result;
}

void disc(QPainter& p, const QColor& top, const QColor& bottom) {
    // The shading runs from the top to the bottom of the circle drawn below (y 4 to 96), so its
    // whole range shows across the disc.
    QLinearGradient fill(0, 4, 0, 96);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    // The outline is 3 units wide and centred on the ellipse edge, so it reaches out only to 2.5
    // and stays inside the canvas.
    p.setPen(QPen(bottom.darker(130), 3));
    p.setBrush(fill);
    p.drawEllipse(QRectF(4, 4, 92, 92));
    // A soft gloss on the upper half.
    QLinearGradient gloss(0, 8, 0, 52);
    // The gloss fades from partly see-through white at y 8 to fully clear at y 52, the bottom edge
    // of its ellipse.
    gloss.setColorAt(0, QColor(255, 255, 255, 90));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawEllipse(QRectF(16, 8, 68, 44));
}

// The path is taken by value, so setting its fill rule leaves the caller's path untouched.
void fillGlyph(QPainter& p, QPainterPath path, const QColor& colour = kGlyph) {
    // Overlapping pieces of one symbol must not cut holes into each other.
    path.setFillRule(Qt::WindingFill);
    // Setting the pen here keeps a caller's earlier stroke pen from outlining the symbol.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

QPainterPath triangle(QPointF a, QPointF b, QPointF c) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    return path;
}

QPainterPath bar(qreal x, qreal y, qreal w, qreal h) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), 2, 2);
    return path;
}

// Round caps and joins keep stroke ends and bends from showing square corners.
QPen strokePen(qreal width, const QColor& colour = kGlyph) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// An arc drawn counter-clockwise from start over span degrees, with an arrowhead at its end.
void arcArrow(QPainter& p, QPointF centre, qreal radius, qreal startDeg, qreal spanDeg, qreal head) {
    QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(7));
    // Qt arc angles are in sixteenths of a degree, counted counter-clockwise from the three
    // o'clock direction.
    p.drawArc(box, qRound(startDeg * 16), qRound(spanDeg * 16));
    // Angle of the arc's end: for the loop picture 120 + 290 = 410 degrees, the same direction as
    // 50 degrees.
    qreal a = qDegreesToRadians(startDeg + spanDeg);
    // Screen y grows downward, so the sine is subtracted; with centre (50, 50) and radius 23 the
    // loop arrow ends near (64.8, 32.4).
    QPointF end(centre.x() + radius * qCos(a), centre.y() - radius * qSin(a));
    qreal sign = spanDeg >= 0 ? 1 : -1;
    // Unit tangent in the direction the arc travels at its end; sign turns it round for a
    // clockwise (negative) span.
    QPointF along(-qSin(a) * sign, -qCos(a) * sign);
    QPointF across(qCos(a), -qSin(a));
    // The tip lies head units ahead along the tangent and the base spans head units to each side
    // across the radius, so the stroke runs into the middle of the base.
    fillGlyph(p, triangle(end + along * head, end + across * head, end - across * head));
}

// A straight arrow head pointing right with its tip at the given point.
QPainterPath headRight(QPointF tip, qreal size) {
    // The base lies size units left of the tip and reaches 0.8 size above and below: tip (80, 35)
    // with size 12 gives base corners (68, 25.4) and (68, 44.6).
    return triangle(tip, tip + QPointF(-size, -size * 0.8), tip + QPointF(-size, size * 0.8));
}

// A box from x 22 to 34 joined to a cone that widens at x 50 to y 26 through 74, as one closed
// outline.
QPainterPath speaker() {
    QPainterPath path;
    path.moveTo(22, 40);
    path.lineTo(34, 40);
    path.lineTo(50, 26);
    path.lineTo(50, 74);
    path.lineTo(34, 60);
    path.lineTo(22, 60);
    path.closeSubpath();
    return path;
}

void note(QPainter& p, const QColor& colour) {
    QPainterPath path;
    // The stem overlaps the note head's right edge (both end at x 52); the winding rule keeps that
    // overlap filled.
    path.addEllipse(QRectF(22, 62, 30, 22));
    path.addRect(QRectF(44, 16, 8, 58));
    fillGlyph(p, path, colour);
    QPainterPath flag;
    flag.moveTo(52, 16);
    flag.cubicTo(62, 26, 80, 30, 74, 54);
    flag.cubicTo(72, 40, 62, 36, 52, 34);
    flag.closeSubpath();
    fillGlyph(p, flag, colour);
}

}  // namespace

QIcon Pictures::play() {
    return icon(
        [](QPainter& p) {
            disc(p, kAccentTop, kAccentBottom);
            fillGlyph(p, triangle({40, 29}, {40, 71}, {73, 50}));
        },
        {24, 48});
}

QIcon Pictures::pause() {
    return icon(
        [](QPainter& p) {
            disc(p, kSlateTop, kSlateBottom);
            QPainterPath path = bar(34, 30, 12, 40);
            path.addPath(bar(54, 30, 12, 40));
            fillGlyph(p, path);
        },
        {24, 48});
}

QIcon Pictures::stop() {
    return icon(
        [](QPainter& p) {
            disc(p, kSlateTop, kSlateBottom);
            fillGlyph(p, bar(33, 33, 34, 34));
        },
        {24, 48});
}

QIcon Pictures::next() {
    return icon(
        [](QPainter& p) {
            disc(p, kSlateTop, kSlateBottom);
            QPainterPath path = triangle({31, 30}, {31, 70}, {58, 50});
            path.addPath(bar(60, 30, 9, 40));
            fillGlyph(p, path);
        },
        {24, 48});
}

QIcon Pictures::previous() {
    return icon(
        [](QPainter& p) {
            disc(p, kSlateTop, kSlateBottom);
            // The mirror image of next around x 50: 31 becomes 69, 58 becomes 42, and the bar
            // moves from x 60..69 to x 31..40.
            QPainterPath path = triangle({69, 30}, {69, 70}, {42, 50});
            path.addPath(bar(31, 30, 9, 40));
            fillGlyph(p, path);
        },
        {24, 48});
}

QIcon Pictures::mute(bool muted) {
    return icon(
        [muted](QPainter& p) {
            if (muted) {
                disc(p, QColor(0xa8, 0xa8, 0xa8), QColor(0x6a, 0x6a, 0x6a));
            } else {
                disc(p, kSlateTop, kSlateBottom);
            }
            fillGlyph(p, speaker());
            p.setBrush(Qt::NoBrush);
            if (muted) {
                p.setPen(strokePen(6));
                p.drawLine(QPointF(60, 40), QPointF(78, 60));
                p.drawLine(QPointF(78, 40), QPointF(60, 60));
            } else {
                p.setPen(strokePen(5));
                // Two sound waves: arcs from -50 to +50 degrees around the right side, the inner
                // centred at (52, 50) and the outer at (54, 50).
                p.drawArc(QRectF(40, 38, 24, 24), -50 * 16, 100 * 16);
                p.drawArc(QRectF(32, 28, 44, 44), -50 * 16, 100 * 16);
            }
        },
        {24, 48});
}

QIcon Pictures::loop(playback::ModeIcon mode) {
    return icon(
        [mode](QPainter& p) {
            disc(p, kSlateTop, kSlateBottom);
            // Shuffle draws its own picture and returns early, without the circular arrow.
            if (mode == playback::ModeIcon::Shuffle) {
                // Two crossing paths: the list in a random order.
                p.setBrush(Qt::NoBrush);
                p.setPen(strokePen(6));
                QPainterPath down;
                down.moveTo(22, 35);
                down.lineTo(34, 35);
                down.cubicTo(50, 35, 50, 65, 66, 65);
                down.lineTo(70, 65);
                p.drawPath(down);
                QPainterPath up;
                up.moveTo(22, 65);
                up.lineTo(34, 65);
                up.cubicTo(50, 65, 50, 35, 66, 35);
                // The strokes end at x 70, under the heads' bases at x 68, so their round ends
                // disappear inside the arrow heads.
                up.lineTo(70, 35);
                p.drawPath(up);
                QPainterPath heads = headRight({80, 35}, 12);
                heads.addPath(headRight({80, 65}, 12));
                fillGlyph(p, heads);
                return;
            }
            // Every other mode gets a circular arrow of radius 23 that starts at 120 degrees and
            // turns through 290, which leaves a 70-degree gap where the head sits.
            arcArrow(p, {50, 50}, 23, 120, 290, 10);
            if (mode == playback::ModeIcon::One) {
                QFont font;
                font.setBold(true);
                // The size is in canvas units like everything else: 30 units become 7.2 pixels at
                // size 24.
                font.setPixelSize(30);
                p.setFont(font);
                p.setPen(kGlyph);
                p.drawText(QRectF(30, 32, 40, 36), Qt::AlignCenter, QStringLiteral("1"));
            }
        },
        {24, 48});
}

QIcon Pictures::songRow(bool playing) {
    return icon(
        [playing](QPainter& p) {
            // Row marks have no disc and are made at 16 and 32 pixels.
            if (playing) {
                // The now-playing mark in the row text colour of a playing row.
                fillGlyph(p, speaker(), QColor(217, 53, 94));
                p.setBrush(Qt::NoBrush);
                // Wider strokes (8) than the mute button's 5, in the same colour as the speaker.
                p.setPen(strokePen(8, QColor(217, 53, 94)));
                p.drawArc(QRectF(36, 32, 36, 36), -50 * 16, 100 * 16);
                p.drawArc(QRectF(24, 18, 62, 64), -50 * 16, 100 * 16);
            } else {
                note(p, QColor(0x8a, 0x95, 0xa0));
            }
        },
        {16, 32});
}

QIcon Pictures::taskRow(int state) {
    return icon(
        [state](QPainter& p) {
            // State 0 draws a tick on its own disc and returns; any value other than 0 or 1,
            // negatives included, gets the waiting picture.
            if (state == 0) {
                disc(p, QColor(0x6c, 0xc0, 0x6e), QColor(0x2e, 0x8a, 0x3c));
                p.setBrush(Qt::NoBrush);
                p.setPen(strokePen(11));
                QPainterPath tick;
                tick.moveTo(29, 51);
                tick.lineTo(44, 66);
                tick.lineTo(71, 36);
                p.drawPath(tick);
                return;
            }
            if (state == 1) {
                disc(p, QColor(0x6a, 0xa8, 0xea), QColor(0x23, 0x6c, 0xc0));
            } else {
                disc(p, QColor(0xb8, 0xb8, 0xb8), QColor(0x7c, 0x7c, 0x7c));
            }
            // A downward arrow: a shaft from y 22 to 54 under a triangle from y 50 to its tip at
            // 76, overlapping so the winding fill joins them.
            QPainterPath arrow = bar(43, 22, 14, 32);
            arrow.addPath(triangle({28, 50}, {72, 50}, {50, 76}));
            fillGlyph(p, arrow);
        },
        {16, 32});
}

QPixmap Pictures::appIcon(int size) {
    return render(size, [](QPainter& p) {
        QLinearGradient fill(0, 0, 100, 100);
        fill.setColorAt(0, QColor(0xf0, 0x6a, 0x8c));
        fill.setColorAt(1, QColor(0x6a, 0x3d, 0xb0));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // A rounded square with corner radius 22 instead of a disc, within the same 4-unit margin.
        p.drawRoundedRect(QRectF(4, 4, 92, 92), 22, 22);
        QLinearGradient gloss(0, 4, 0, 50);
        gloss.setColorAt(0, QColor(255, 255, 255, 70));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(gloss);
        p.drawRoundedRect(QRectF(8, 6, 84, 44), 18, 18);

        // Two beamed notes.
        QPainterPath notes;
        QTransform tilt;
        // Translate then rotate: the head, drawn around the origin, is tilted by 22 degrees and
        // then moved so its centre lands at (33, 72).
        tilt.translate(33, 72).rotate(-22);
        // The lambda runs at once and yields a 22 by 16 ellipse centred on the origin.
        notes.addPath(tilt.map([] {
            QPainterPath head;
            head.addEllipse(QRectF(-11, -8, 22, 16));
            return head;
        }()));
        QTransform tilt2;
        tilt2.translate(67, 64).rotate(-22);
        notes.addPath(tilt2.map([] {
            QPainterPath head;
            head.addEllipse(QRectF(-11, -8, 22, 16));
            return head;
        }()));
        // Stems rise from the right of each head; the beam joins their tops, sloping up from
        // (38.5, 26) to (78.5, 18), 12 units thick.
        notes.addRect(QRectF(38.5, 26, 6, 46));
        notes.addRect(QRectF(72.5, 18, 6, 46));
        QPainterPath beam;
        beam.moveTo(38.5, 26);
        beam.lineTo(78.5, 18);
        beam.lineTo(78.5, 30);
        beam.lineTo(38.5, 38);
        beam.closeSubpath();
        notes.addPath(beam);
        fillGlyph(p, notes);
    });
}

QPixmap Pictures::panelBackground(int height) {
    // An 8-pixel-wide strip; a height of 0 or less gives a 1-pixel strip, so the pixmap is never
    // empty.
    QPixmap pixmap(8, height > 0 ? height : 1);
    QPainter painter(&pixmap);
    // The gradient spans the strip's real height, so its three stops sit at top, middle and bottom
    // at any height.
    QLinearGradient fill(0, 0, 0, pixmap.height());
    fill.setColorAt(0, QColor(0xf6, 0xf7, 0xf9));
    fill.setColorAt(0.5, QColor(0xe6, 0xe9, 0xee));
    fill.setColorAt(1, QColor(0xd3, 0xd8, 0xdf));
    painter.fillRect(pixmap.rect(), fill);
    painter.setPen(QColor(0xff, 0xff, 0xff));
    // A one-pixel white line along the top edge, over the gradient.
    painter.drawLine(0, 0, pixmap.width(), 0);
    return pixmap;
}

}  // namespace tb::gui
