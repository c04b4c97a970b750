#pragma once

#include <QRectF>

class QPainter;
struct TChart;

/// Draws a chart from the values that its part keeps, stretched to fill `box`: its title, legend, axes with their
/// labels and gridlines, series and data labels. Text is drawn as text, so that a printed chart can be searched.
void PaintChart(const TChart& chart, QPainter& painter, const QRectF& box);
