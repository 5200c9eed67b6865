#pragma once
// FieldChartStyle: how a scene's field chart is drawn and measured. The
// numbers are stored in scenes and in the cover-sheet defaults and never
// change. Standard and "5000 Center" measure the field size in inches; the
// Japanese chart measures it in millimetres.

enum FieldChartStyle {
    krv_field_chart_standard = 0,
    krv_field_chart_5000_center = 1,
    krv_field_chart_japanese = 2,
};
