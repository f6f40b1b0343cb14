#include "platform/ui/Pictures.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>

// The resources live in a static library: nothing references them unless we ask.
static void initRegisterResources()
{
    Q_INIT_RESOURCE(register);
}

namespace platform {

namespace {

void ensureResources()
{
    static const bool done = [] {
        initRegisterResources();
        return true;
    }();
    Q_UNUSED(done);
}

bool isDrawn(int index)
{
    return index == 18 || index == 19 || index == 25 || index == 33 || index == 34;
}

} // namespace

QIcon mainImage(int index)
{
    if (!isDrawn(index))
        return QIcon();
    ensureResources();
    return QIcon(QStringLiteral(":/icons/%1.png").arg(index));
}

QList<QIcon> mainImageList()
{
    QList<QIcon> list;
    list.reserve(mainImageCount);
    for (int i = 1; i <= mainImageCount; ++i)
        list.append(mainImage(i));
    return list;
}

QPixmap skinPicture(int theme)
{
    // Every ribbon, the login window and the pages draw the same skin: it is read once. The skins
    // are vertical gradients, kept narrow: every user stretches them to its width.
    static QHash<int, QPixmap> skins;
    if (theme != 1 && theme != 2)
        theme = 0;
    if (auto it = skins.constFind(theme); it != skins.constEnd())
        return it.value();
    ensureResources();
    const char* const files[] = {":/skins/black.png", ":/skins/blue.png", ":/skins/silver.png"};
    const QPixmap skin(QString::fromLatin1(files[theme]));
    skins.insert(theme, skin);
    return skin;
}

QPixmap windowBackground(const QPixmap& skin)
{
    if (skin.isNull())
        return QPixmap();
    // Every page that loads draws it from the same skin: it is made once per skin.
    static QHash<qint64, QPixmap> made;
    if (auto it = made.constFind(skin.cacheKey()); it != made.constEnd())
        return it.value();
    const QImage colours = skin.toImage();
    // Tall enough that a stretch over any screen shows no steps between its rows.
    QPixmap pm(16, 1024);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0.0, colours.pixelColor(colours.width() / 2, 0));
    g.setColorAt(1.0, colours.pixelColor(colours.width() / 2, colours.height() - 1));
    p.fillRect(pm.rect(), g);
    p.end();
    made.insert(skin.cacheKey(), pm);
    return pm;
}

QPixmap headerPicture(const QSize& size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0.0, QColor(235, 243, 252));
    g.setColorAt(1.0, QColor(165, 196, 232));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(120, 150, 200));
    p.drawLine(0, size.height() - 1, size.width(), size.height() - 1);
    return pm;
}

} // namespace platform
