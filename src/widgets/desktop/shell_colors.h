#pragma once
// The colours the shell's painted widgets use, taken from the current Material 3 scheme, plus the
// few fixed Material palette shades the screens name (grey 850 cards, blue/purple option tints).
#include <QColor>

struct ShellColors {
    bool dark = false;
    QColor primary{0x41, 0x5F, 0x91};
    QColor onPrimary{Qt::white};
    QColor primaryContainer{0xD6, 0xE3, 0xFF};
    QColor onPrimaryContainer{0x00, 0x1B, 0x3E};
    QColor secondaryContainer{0xDA, 0xE2, 0xF9};
    QColor onSecondaryContainer{0x13, 0x1C, 0x2B};
    QColor surface{0xF9, 0xF9, 0xFF};
    QColor onSurface{0x19, 0x1C, 0x20};
    QColor onSurfaceVariant{0x44, 0x47, 0x4E};
    QColor surfaceContainer{0xED, 0xED, 0xF4};
    QColor outline{0x74, 0x77, 0x7F};
    QColor outlineVariant{0xC4, 0xC6, 0xD0};
    QColor error{0xBA, 0x1A, 0x1A};

    // Section cards of the settings and help pages: white, or grey 850 in the dark theme.
    QColor sectionCard() const { return dark ? QColor(0x30, 0x30, 0x30) : QColor(Qt::white); }
    QColor sectionBorder() const { return dark ? QColor(0x61, 0x61, 0x61) : QColor(0xE0, 0xE0, 0xE0); }
    // The home screen's header bar: white, or near-black grey (grey 900) in the dark theme.
    QColor headerBar() const { return dark ? QColor(0x21, 0x21, 0x21) : QColor(Qt::white); }
    // Grey text of labels (grey 600 / grey 400).
    QColor greyText() const { return dark ? QColor(0xBD, 0xBD, 0xBD) : QColor(0x75, 0x75, 0x75); }
};
