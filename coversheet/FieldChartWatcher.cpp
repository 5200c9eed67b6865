/*
 * Registers a watcher with its field chart on construction and takes it off on destruction; the
 * null checks cover a watcher made without a chart or one whose chart went first.
 */
#include "coversheet/FieldChartWatcher.h"

#include "coversheet/KRVFieldChart.h"

FieldChartWatcher::FieldChartWatcher(KRVFieldChart* chart) : m_chart(chart) {
    if (m_chart != nullptr) {
        m_chart->add_watcher(this);
    }
}

FieldChartWatcher::FieldChartWatcher(const FieldChartWatcher& other)
    : KRVObject(other), m_chart(other.m_chart) {}

FieldChartWatcher& FieldChartWatcher::operator=(const FieldChartWatcher& other) {
    m_chart = other.m_chart;
    return *this;
}

FieldChartWatcher::~FieldChartWatcher() {
    if (m_chart != nullptr) {
        m_chart->remove_watcher(this);
    }
}
