/*
 * Provides the drawing and text helpers of the parameter panels and passes their requests to the
 * current UserInterface. Pixmaps are cached by the caller, who hands the cache in with each call.
 */
#include <varnoque/panels.h>
#include <varnoque/user_interface.h>

#include <QPainter>
#include <QSvgRenderer>

namespace {

QIcon iconFromSvg(const QString& resource)
{
    constexpr int size = 64;
    QPixmap pixmap;
    return renderSVG(size, resource, pixmap);
}

} // namespace

UpdateClassWidget::UpdateClassWidget(QWidget* parent) : QWidget(parent) {}

void UpdateClassWidget::propertiesChanged()
{
    UserInterface::current().propertiesChanged();
}

QPixmap renderSVG(int size, const QString& resource, QPixmap& cache)
{
    // Only the size is compared, not the resource, so each image needs a cache of its own. A
    // resource that cannot be loaded leaves the cache as it was.
    if (cache.size() == QSize(size, size))
        return cache;
    QSvgRenderer renderer(resource);
    if (!renderer.isValid())
        return {};
    cache = QPixmap(size, size);
    cache.fill(Qt::transparent);
    QPainter painter(&cache);
    renderer.render(&painter);
    painter.end();
    return cache;
}

QPixmap resizeIcon(int size, const QPixmap& image, QPixmap& cache)
{
    // The cache does not remember its source: after the image changes, the caller has to clear it.
    if (cache.size() != QSize(size, size))
        cache = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return cache;
}

QIcon getPlusIcon()
{
    return iconFromSvg(":/Varnoque/plus.svg");
}

QIcon getMinusIcon()
{
    return iconFromSvg(":/Varnoque/minus.svg");
}

void openHelp(const QString& page, const QString& /*anchor*/)
{
    UserInterface::current().showHelp(page);
}

void downloadForWeb(const QString& fileName)
{
    UserInterface::current().download(fileName);
}

QString stringFromStringList(const QStringList& list, int maxLength)
{
    static const QString ellipsis = QStringLiteral("...");
    const QString line = list.join(", ");
    if (list.isEmpty())
        return ellipsis;
    // The dots count towards the limit: with 10, "alpha, beta" is cut to seven characters and
    // becomes "alpha, ...".
    return line.size() <= maxLength ? line : line.left(maxLength - ellipsis.size()) + ellipsis;
}
