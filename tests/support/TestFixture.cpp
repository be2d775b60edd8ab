#include "TestFixture.h"

#include "common/MessageBox.h"
#include "common/RegisteredHandler.h"

bool TestFixture::begin(Data data)
{
    end();
    // Also drops an answer or a box that an earlier test left behind.
    MessageBox::setHeadless(true);
    m_installation.emplace();
    return m_installation->isValid() && (data == NoData || m_installation->openDataModule());
}

void TestFixture::end()
{
    if (!m_installation)
        return;
    // No handler of this test reaches the next one, nor outlives the data it works on.
    RegisteredHandlers::clearAll();
    m_installation.reset();
}
