/*
 * Draws the stock pictures from code and loads all other pictures from Qt resources or from disk.
 * A stock name ends in "!"; stockPixmap looks it up in lower case in the table of drawings and
 * runs the function found there, or a neutral box when there is none. The painter is scaled
 * beforehand, so the drawing code works in the same 32 by 32 units whatever the size. The helpers
 * before the table are the building blocks of its entries, and later shapes cover earlier ones, so
 * the order of calls matters. stockIcon keeps its icons by name; loadPicture keeps nothing itself.
 */
#include "runtime/ui/pictures.h"

#include "runtime/files/path.h"
#include "runtime/text/strings.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace rt {

namespace {

// Every picture is drawn on a 32 x 32 grid and scaled to the size asked for.
using Draw = std::function<void(QPainter &)>;

const QColor kInk(52, 58, 70);
const QColor kBlue(46, 110, 190);
const QColor kLightBlue(120, 170, 230);
const QColor kYellow(240, 196, 70);
const QColor kGreen(60, 150, 80);
const QColor kRed(200, 60, 50);
const QColor kPaper(252, 252, 250);
const QColor kGrey(150, 156, 166);

// The width is in grid units and scales with the picture: 1.6 comes out as 0.8 pixels at size 16
// and 2.4 at size 48.
QPen pen(QColor c, double w = 1.6) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Leaves the painter without a pen and with the title's brush, so a caller that draws on must set
// both again.
void window(QPainter &p, QRectF r, QColor title = kBlue) {
    p.setPen(pen(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(title);
    // The inset of 0.7 is half the outline's width, which keeps the bar off the frame. The bar is
    // 5 units high but at most a third of the window: 5 for a height of 22, 4 for a height of 12.
    p.drawRect(QRectF(r.left() + 0.7, r.top() + 0.7, r.width() - 1.4, std::min(5.0, r.height() / 3)));
}

// The top right corner is cut off by 30% of the width, and the text lines are spread over the
// height below the cut. With `indent`, the even lines start 4 units further right.
void page(QPainter &p, QRectF r, int lines = 4, bool indent = false) {
    QPainterPath path;
    double fold = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(pen(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.setPen(pen(kGrey, 1.6));
    // Dividing by one more than the number of lines leaves room below the last one. For a 19 by 26
    // page at top 3 with 4 lines, the fold is 5.7 and the step 3.66, so the lines run from y 11.36
    // to 22.34 while the page ends at 29.
    double step = (r.height() - fold - 2) / (lines + 1);
    for (int i = 1; i <= lines; ++i) {
        double y = r.top() + fold + step * i - 1;
        double x0 = r.left() + 3 + (indent && i % 2 == 0 ? 4 : 0);
        p.drawLine(QPointF(x0, y), QPointF(r.right() - 3, y));
    }
}

// Works from back to front: the body hides the foot of the upper sheet (12 to 14), and the lower
// sheet then covers the body from 19 down.
void printer(QPainter &p) {
    p.setPen(pen(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 4, 14, 10));
    p.setBrush(QColor(200, 205, 214));
    p.drawRoundedRect(QRectF(4, 12, 24, 11), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 19, 14, 9));
    p.setPen(pen(kGrey, 1.2));
    p.drawLine(QPointF(11, 22.5), QPointF(21, 22.5));
    p.drawLine(QPointF(11, 25.5), QPointF(19, 25.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(24.5, 15.5), 1.3, 1.3);
}

// An empty sign leaves the glass blank, "+" and "-" are drawn as strokes, and any other sign is
// written as small text.
void magnifier(QPainter &p, const QString &sign) {
    p.setPen(pen(kInk, 3.2));
    // The handle starts just inside the lens (about 8.5 from its centre, with a radius of 9), so
    // the lens drawn next hides the joint.
    p.drawLine(QPointF(19, 19), QPointF(28, 28));
    p.setPen(pen(kInk, 1.8));
    p.setBrush(QColor(225, 238, 252));
    p.drawEllipse(QPointF(13, 13), 9, 9);
    if (sign.isEmpty()) return;
    p.setPen(pen(kBlue, 2.2));
    if (sign == "+" || sign == "-") {
        p.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
        if (sign == "+") p.drawLine(QPointF(13, 8.5), QPointF(13, 17.5));
    } else {
        QFont f("Liberation Sans");
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(4, 4, 18, 18), Qt::AlignCenter, sign);
    }
}

void arrow(QPainter &p, QPointF from, QPointF to, QColor c) {
    p.setPen(pen(c, 2.4));
    p.drawLine(from, to);
    // The line runs backwards from the tip, since setLength and setAngle keep the first point;
    // both barbs therefore start at the tip. For an arrow from (16,16) to (29,16) the angle is
    // 180, and the barbs at 215 and 145 degrees end near x 24.1, about 3.4 below and above the
    // shaft.
    QLineF l(to, from);
    QLineF a = l;
    a.setLength(6);
    a.setAngle(l.angle() + 35);
    QLineF b = l;
    b.setLength(6);
    b.setAngle(l.angle() - 35);
    p.drawLine(a);
    p.drawLine(b);
}

// The darker back with its tab comes first; the front panel then covers it from y 14 down, leaving
// the tab and a strip in view.
void folder(QPainter &p, QColor c = kYellow) {
    p.setPen(pen(kInk.lighter(120), 1.3));
    p.setBrush(c.darker(110));
    QPainterPath back;
    back.moveTo(3, 8);
    back.lineTo(12, 8);
    back.lineTo(14, 11);
    back.lineTo(29, 11);
    back.lineTo(29, 26);
    back.lineTo(3, 26);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(c);
    QPainterPath front;
    front.moveTo(3, 26);
    front.lineTo(6, 14);
    front.lineTo(31, 14);
    front.lineTo(29, 26);
    front.closeSubpath();
    p.drawPath(front);
}

void books(QPainter &p) {
    const QColor spines[] = {QColor(180, 70, 60), kBlue, kGreen};
    for (int i = 0; i < 3; ++i) {
        // The middle book starts 2 units lower and is 2 units shorter, so all three stand on y 28.
        // A pitch of 8 with a width of 7 leaves a gap of 1.
        QRectF r(5 + i * 8, 5 + (i == 1 ? 2 : 0), 7, 23 - (i == 1 ? 2 : 0));
        p.setPen(pen(kInk, 1.2));
        p.setBrush(spines[i]);
        p.drawRoundedRect(r, 1, 1);
        p.setPen(pen(QColor(255, 255, 255, 180), 1.2));
        p.drawLine(QPointF(r.left() + 1.5, r.top() + 4), QPointF(r.right() - 1.5, r.top() + 4));
        p.drawLine(QPointF(r.left() + 1.5, r.bottom() - 4), QPointF(r.right() - 1.5, r.bottom() - 4));
    }
}

void cylinder(QPainter &p) {
    p.setPen(pen(kInk, 1.4));
    QLinearGradient g(4, 0, 28, 0);
    g.setColorAt(0, kLightBlue);
    g.setColorAt(1, kBlue);
    p.setBrush(g);
    QPainterPath body;
    body.moveTo(5, 8);
    body.lineTo(5, 24);
    // Starts at (5,24), where the left side ends, and sweeps along the bottom to (27,24). The path
    // stays open, so no line is stroked across the top, where the lid goes.
    body.arcTo(QRectF(5, 20, 22, 8), 180, 180);
    body.lineTo(27, 8);
    p.drawPath(body);
    p.setBrush(kLightBlue.lighter(115));
    p.drawEllipse(QRectF(5, 4, 22, 8));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, unlike arcTo above, which takes whole degrees.
    p.drawArc(QRectF(5, 11, 22, 8), 180 * 16, 180 * 16);
}

void circleSign(QPainter &p, QColor c, const QString &sign, bool serif = false) {
    p.setPen(pen(c.darker(130), 1.4));
    // The gradient's centre lies up and left of the circle's own centre (16,16), so the light
    // seems to fall from there.
    QRadialGradient g(QPointF(12, 11), 16);
    g.setColorAt(0, c.lighter(140));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    QFont f(serif ? "Liberation Serif" : "Liberation Sans");
    // Set in pixels, which the painter's scale turns into grid units; the sign grows with the
    // circle.
    f.setPixelSize(19);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, sign);
}

// The backward shape mirrors the forward one about x 16: each x becomes 32 - x, so the tip moves
// from 22 to 10 and the bar from 23..26 to 6..9. Change both together.
void vcr(QPainter &p, bool forward, bool bar) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    QPolygonF tri;
    if (forward)
        tri << QPointF(9, 7) << QPointF(22, 16) << QPointF(9, 25);
    else
        tri << QPointF(23, 7) << QPointF(10, 16) << QPointF(23, 25);
    p.drawPolygon(tri);
    if (bar) p.drawRect(forward ? QRectF(23, 7, 3, 18) : QRectF(6, 7, 3, 18));
}

void grid(QPainter &p) {
    p.setPen(pen(kInk, 1.3));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 6, 24, 20));
    p.setBrush(kLightBlue);
    p.drawRect(QRectF(4, 6, 24, 5));
    p.setPen(pen(kGrey, 1.1));
    // With the header ending at 11, lines at 16 and 21 give three rows of 5 units. They stop 0.7
    // short of the frame so as not to run over its outline.
    for (double y : {16.0, 21.0}) p.drawLine(QPointF(4.7, y), QPointF(27.3, y));
    for (double x : {12.0, 20.0}) p.drawLine(QPointF(x, 11), QPointF(x, 25.3));
}

void text(QPainter &p, QRectF r, const QString &t, QColor c, int px, bool bold = true, bool italic = false) {
    QFont f("Liberation Sans");
    f.setPixelSize(px);
    f.setBold(bold);
    f.setItalic(italic);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, t);
}

// The badge reaches past the page's right edge (24) to 30 and covers its lower corner, so the page
// has to be drawn first.
void numberedReport(QPainter &p, const QString &n, QColor c) {
    page(p, QRectF(5, 3, 19, 26), 3);
    p.setPen(pen(c.darker(130), 1.2));
    p.setBrush(c);
    p.drawEllipse(QRectF(16, 16, 14, 14));
    text(p, QRectF(16, 16, 14, 14), n, Qt::white, 10);
}

// Built on the first call and kept. Keys must be in lower case and include the "!", because
// stockPixmap lowers the name before it looks; a key with a capital would never be found.
const std::map<std::string, Draw> &drawings() {
    static const std::map<std::string, Draw> d = {
        {"application!", [](QPainter &p) {
             window(p, QRectF(3, 5, 26, 22));
             p.setPen(pen(kBlue.darker(120), 1.2));
             p.setBrush(kYellow);
             QPolygonF diamond;
             diamond << QPointF(16, 12) << QPointF(22, 18) << QPointF(16, 24) << QPointF(10, 18);
             p.drawPolygon(diamond);
         }},
        {"custom079!", [](QPainter &p) {
             window(p, QRectF(3, 7, 22, 20));
             p.setPen(pen(kBlue.darker(120), 1.2));
             p.setBrush(kYellow);
             QPolygonF star;
             // Ten corners 36 degrees apart take turns between radius 7.5 (points) and 3.2
             // (notches). The first angle is straight up, as y grows downwards: i = 0 gives (23,
             // 2.5), i = 1 about (24.9, 7.4).
             for (int i = 0; i < 10; ++i) {
                 double a = -M_PI / 2 + i * M_PI / 5;
                 double r = i % 2 ? 3.2 : 7.5;
                 star << QPointF(23 + r * std::cos(a), 10 + r * std::sin(a));
             }
             p.drawPolygon(star);
         }},
        {"tab!", [](QPainter &p) { folder(p); }},
        {"library!", [](QPainter &p) { books(p); }},
        {"database!", [](QPainter &p) { cylinder(p); }},
        {"custom074!", [](QPainter &p) {
             printer(p);
             p.setPen(pen(kInk, 1.2));
             p.setBrush(kYellow);
             p.drawEllipse(QPointF(25, 7), 5, 5);
             p.setBrush(kPaper);
             p.drawEllipse(QPointF(25, 7), 1.8, 1.8);
         }},
        {"print!", [](QPainter &p) { printer(p); }},
        {"exit!", [](QPainter &p) {
             p.setPen(pen(kInk, 1.4));
             p.setBrush(QColor(160, 110, 70));
             p.drawRect(QRectF(5, 4, 14, 24));
             p.setBrush(QColor(200, 150, 100));
             QPolygonF door;
             // The free edge of the leaf sits 2 to 3 units lower than the hinge side, which makes
             // the door look open.
             door << QPointF(5, 4) << QPointF(14, 7) << QPointF(14, 30) << QPointF(5, 28);
             p.drawPolygon(door);
             arrow(p, QPointF(16, 16), QPointF(29, 16), kRed);
         }},
        {"layer!", [](QPainter &p) {
             window(p, QRectF(3, 3, 26, 26), kGrey);
             window(p, QRectF(3, 3, 26, 26));
         }},
        {"cascade!", [](QPainter &p) {
             // Drawn from back to front, each 5 units further right and down; only the front
             // window has the blue title.
             window(p, QRectF(3, 3, 17, 15), kGrey);
             window(p, QRectF(8, 8, 17, 15), kGrey);
             window(p, QRectF(13, 13, 17, 15));
         }},
        {"tile!", [](QPainter &p) {
             window(p, QRectF(3, 4, 12, 24));
             window(p, QRectF(17, 4, 12, 24), kGrey);
         }},
        {"horizontal!", [](QPainter &p) {
             window(p, QRectF(3, 3, 26, 12));
             window(p, QRectF(3, 17, 26, 12), kGrey);
         }},
        {"help!", [](QPainter &p) { circleSign(p, kBlue, "?"); }},
        {"custom019!", [](QPainter &p) { circleSign(p, kGreen, "i", true); }},
        {"custom038!", [](QPainter &p) {
             page(p, QRectF(5, 3, 19, 26), 4);
             p.setPen(pen(kGreen, 3));
             p.drawLine(QPointF(15, 21), QPointF(20, 26));
             p.drawLine(QPointF(20, 26), QPointF(29, 14));
         }},
        {"custom080!", [](QPainter &p) {
             page(p, QRectF(5, 3, 19, 26), 4);
             p.setPen(pen(kRed, 3));
             p.drawLine(QPointF(17, 16), QPointF(28, 27));
             p.drawLine(QPointF(28, 16), QPointF(17, 27));
         }},
        {"preview!", [](QPainter &p) {
             page(p, QRectF(3, 2, 18, 24), 4);
             magnifier(p, "");
         }},
        {"custom058!", [](QPainter &p) {
             p.setPen(pen(kInk, 1.4));
             p.setBrush(kLightBlue);
             QPolygonF funnel;
             funnel << QPointF(4, 5) << QPointF(28, 5) << QPointF(19, 16) << QPointF(19, 27) << QPointF(13, 24)
                    << QPointF(13, 16);
             p.drawPolygon(funnel);
         }},
        {"sort!", [](QPainter &p) {
             text(p, QRectF(1, 2, 16, 14), "A", kInk, 12);
             text(p, QRectF(1, 16, 16, 14), "Z", kInk, 12);
             arrow(p, QPointF(23, 5), QPointF(23, 27), kBlue);
         }},
        {"saveas!", [](QPainter &p) {
             p.setPen(pen(kInk, 1.4));
             p.setBrush(kBlue);
             p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
             p.setBrush(kPaper);
             p.drawRect(QRectF(9, 5, 14, 9));
             p.setBrush(QColor(210, 214, 222));
             p.drawRect(QRectF(9, 19, 14, 9));
             p.setPen(pen(kInk, 2));
             p.drawLine(QPointF(19, 7), QPointF(19, 12));
         }},
        {"vcrfirst!", [](QPainter &p) { vcr(p, false, true); }},
        {"vcrprior!", [](QPainter &p) { vcr(p, false, false); }},
        {"vcrnext!", [](QPainter &p) { vcr(p, true, false); }},
        {"vcrlast!", [](QPainter &p) { vcr(p, true, true); }},
        {"placecolumn5!", [](QPainter &p) {
             p.setPen(pen(kInk, 1.3));
             p.setBrush(kYellow);
             p.drawRect(QRectF(2, 10, 28, 12));
             for (int i = 0; i < 7; ++i) {
                 double x = 5 + i * 3.8;
                 // Even ticks reach down to 17 and odd ones to 14, as on a ruler; the seven run
                 // from x 5 to 27.8.
                 p.drawLine(QPointF(x, 10.5), QPointF(x, i % 2 ? 14 : 17));
             }
         }},
        {"custom034!", [](QPainter &p) { magnifier(p, "+"); }},
        {"custom033!", [](QPainter &p) { magnifier(p, "-"); }},
        {"custom092!", [](QPainter &p) { magnifier(p, "1:1"); }},
        {"custom081!", [](QPainter &p) { page(p, QRectF(6, 3, 20, 26), 5, true); }},
        {"custom083!", [](QPainter &p) { page(p, QRectF(6, 3, 20, 26), 7); }},
        {"custom087!", [](QPainter &p) { numberedReport(p, "1", kBlue); }},
        {"custom070!", [](QPainter &p) { numberedReport(p, "2", kGreen); }},
        {"custom071!", [](QPainter &p) { numberedReport(p, "3", QColor(190, 110, 40)); }},
        {"custom018!", [](QPainter &p) {
             p.setPen(pen(kInk, 1.3));
             p.setBrush(kPaper);
             p.drawRect(QRectF(4, 4, 24, 24));
             for (int i = 0; i < 3; ++i) {
                 double y = 8 + i * 7;
                 p.setPen(pen(kInk, 1.2));
                 p.setBrush(kPaper);
                 p.drawRect(QRectF(7, y, 5, 5));
                 p.setPen(pen(kGrey, 1.6));
                 p.drawLine(QPointF(15, y + 2.5), QPointF(25, y + 2.5));
                 // The boxes stand at y 8, 15 and 22; the middle one stays without a tick.
                 if (i != 1) {
                     p.setPen(pen(kGreen, 1.8));
                     p.drawLine(QPointF(8, y + 2.5), QPointF(9.5, y + 4));
                     p.drawLine(QPointF(9.5, y + 4), QPointF(12.5, y - 0.5));
                 }
             }
         }},
        {"datawindow!", [](QPainter &p) { grid(p); }},
        {"function!", [](QPainter &p) { text(p, QRectF(0, 2, 32, 28), "f(x)", kBlue.darker(120), 13, true, true); }},
        {"menu!", [](QPainter &p) {
             p.setPen(pen(kInk, 1.3));
             p.setBrush(kLightBlue);
             p.drawRect(QRectF(3, 4, 26, 6));
             p.setBrush(kPaper);
             p.drawRect(QRectF(7, 10, 15, 18));
             p.setPen(pen(kGrey, 1.6));
             for (double y : {14.0, 18.5, 23.0}) p.drawLine(QPointF(10, y), QPointF(19, y));
         }},
        {"datapipeline!", [](QPainter &p) {
             p.setPen(pen(kInk, 1.3));
             p.setBrush(kGrey.lighter(130));
             p.drawRect(QRectF(3, 12, 26, 8));
             p.setBrush(kGrey);
             p.drawRect(QRectF(2, 10, 5, 12));
             p.drawRect(QRectF(25, 10, 5, 12));
             arrow(p, QPointF(10, 16), QPointF(22, 16), kBlue);
         }},
        {"project!", [](QPainter &p) {
             p.setPen(pen(kInk, 1.3));
             p.setBrush(QColor(205, 160, 100));
             p.drawRect(QRectF(5, 12, 22, 16));
             p.setBrush(QColor(225, 185, 125));
             QPolygonF lid;
             // 32 - 10 mirrors the left corner at 10, so the lid narrows evenly on both sides.
             lid << QPointF(5, 12) << QPointF(10, 5) << QPointF(32 - 10, 5) << QPointF(27, 12);
             p.drawPolygon(lid);
             p.drawLine(QPointF(16, 12), QPointF(16, 28));
         }},
        {"query!", [](QPainter &p) {
             grid(p);
             p.setPen(pen(kRed, 1.2));
             p.setBrush(kRed);
             p.drawEllipse(QRectF(17, 15, 13, 13));
             text(p, QRectF(17, 15, 13, 13), "?", Qt::white, 10);
         }},
        {"structure5!", [](QPainter &p) { text(p, QRectF(0, 0, 32, 30), "{ }", kGreen.darker(120), 20); }},
        {"userobject!", [](QPainter &p) {
             p.setPen(pen(kInk, 1.3));
             p.setBrush(kLightBlue);
             // Three faces of a cube that meet at (16,16); the brush gets darker from top to left
             // to right to give depth, while the pen stays the same.
             QPolygonF top, left, right;
             top << QPointF(16, 4) << QPointF(28, 10) << QPointF(16, 16) << QPointF(4, 10);
             left << QPointF(4, 10) << QPointF(16, 16) << QPointF(16, 29) << QPointF(4, 23);
             right << QPointF(28, 10) << QPointF(16, 16) << QPointF(16, 29) << QPointF(28, 23);
             p.drawPolygon(top);
             p.setBrush(kBlue);
             p.drawPolygon(left);
             p.setBrush(kBlue.darker(130));
             p.drawPolygon(right);
         }},
        {"window!", [](QPainter &p) { window(p, QRectF(3, 5, 26, 22)); }},
    };
    return d;
}

void placeholder(QPainter &p) {
    p.setPen(pen(kGrey, 1.4));
    p.setBrush(QColor(235, 237, 240));
    p.drawRoundedRect(QRectF(5, 5, 22, 22), 3, 3);
}

} // namespace

// Tests the mark only, not the table: a name such as "nosuch!" counts as stock and is drawn as the
// placeholder. The test for empty comes first because back() needs a character.
bool isStockPicture(std::string_view name) { return !name.empty() && name.back() == '!'; }

QPixmap stockPixmap(std::string_view name, int size) {
    QPixmap pm(size, size);
    // A new pixmap's contents are undefined until filled; the transparent ground lets the toolbar
    // show around the shape.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The division is in floating point: size 48 gives 1.5 and size 16 gives 0.5, where whole
    // numbers would give 1 and 0.
    p.scale(size / 32.0, size / 32.0);
    auto &d = drawings();
    std::string key = Lower(name);
    if (auto it = d.find(key); it != d.end())
        it->second(p);
    else
        placeholder(p);
    return pm;
}

// The lower-case key lets "Print!" and "print!" share one icon. An unknown name is kept as well,
// with the placeholder as its picture.
QIcon stockIcon(std::string_view name) {
    static std::map<std::string, QIcon> cache;
    std::string key = Lower(name);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    QIcon icon;
    // Each size is drawn afresh instead of being scaled from one bitmap, and Qt picks the one that
    // suits the place.
    for (int size : {16, 22, 24, 32, 48}) icon.addPixmap(stockPixmap(name, size));
    cache[key] = icon;
    return icon;
}

// Answers a null pixmap for an empty name or a path that does not resolve. `stockSize` applies to
// stock pictures only; a loaded one keeps its own size.
QPixmap loadPicture(std::string_view name, int stockSize) {
    if (name.empty()) return {};
    if (isStockPicture(name)) return stockPixmap(name, stockSize);
    // A leading colon marks a Qt resource, which is no file on disk and so bypasses resolvePath.
    // The length is passed because a string_view need not end in a zero byte.
    if (name.front() == ':') return QPixmap(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
    if (auto path = resolvePath(name)) return QPixmap(QString::fromStdString(path->string()));
    return {};
}

} // namespace rt
