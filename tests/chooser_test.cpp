#include <QtTest>
class T : public QObject { Q_OBJECT };
QTEST_MAIN(T)
#include "chooser_test.moc"
