// The widget set with what most tests include on top.
#pragma once
#include "test_core.h"
#include "ui.h"
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
