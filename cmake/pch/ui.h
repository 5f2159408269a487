// The widget headers on top of the common set, for the map, the screens and their tests.
#pragma once
#include "core.h"
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>
