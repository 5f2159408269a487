#include "screens/desktop/finds_list/find_thumbnail.h"

#include "widgets/desktop/label_helpers.h"

#include <functional>

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QtMath>
#include <cmath>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidgetAction>
#include <QtConcurrent>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "providers/finds_provider.h"
#include "services/export_service.h"
#include "utils/icon_font.h"
#include "utils/image_decode.h"
#include "utils/material_helpers.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/flow_layout.h"
#include "widgets/desktop/widget_helpers.h"
#include "widgets/desktop/home_navigator.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/spinner.h"

FindThumbnail::FindThumbnail(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("findThumbnail"));
    setFixedSize(kSize, kSize);
}

void FindThumbnail::load(AppDatabase *database, const Find &find, const ShellColors &colors) {
    Q_UNUSED(colors);
    image_ = QImage();
    fallbackColor_ = MaterialHelpers::getMaterialColor(find.material);
    fallbackIcon_ = IconFont::pixmap(MaterialHelpers::getMaterialIcon(find.material), 36, Qt::white,
                                     devicePixelRatioF());
    if (database) {
        try {
            const QList<Photo> photos = database->getPhotosForFind(find.id);
            // Only the first photo is tried; a missing file gives the fall-back.
            if (!photos.isEmpty() && QFileInfo::exists(photos.first().localPath))
                image_ = ImageDecode::decodeAtWidth(photos.first().localPath, kDecodeWidth);
        } catch (const std::exception &e) {
            qWarning("thumbnail of find %lld: %s", static_cast<long long>(find.id), e.what());
        }
    }
    update();
}

void FindThumbnail::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    if (!image_.isNull()) {
        p.setClipPath(clip);
        // Cover the box: scale the shorter side to the box and crop the middle.
        const QSizeF src = image_.size();
        const double scale = std::max(double(width()) / src.width(), double(height()) / src.height());
        const QSizeF shown(width() / scale, height() / scale);
        const QRectF source((src.width() - shown.width()) / 2, (src.height() - shown.height()) / 2,
                            shown.width(), shown.height());
        p.drawImage(QRectF(rect()), image_, source);
        return;
    }
    p.fillPath(clip, fallbackColor_);
    const QSize iconSize = fallbackIcon_.deviceIndependentSize().toSize();
    p.drawPixmap(QPoint((width() - iconSize.width()) / 2, (height() - iconSize.height()) / 2), fallbackIcon_);
}
