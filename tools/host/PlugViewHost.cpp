/*
 * Embeds a VST3 plug-in's own X11 view in a window of this host. The create function reaches the
 * instance's component, makes a second edit controller from the module's factory, connects it to
 * that component and asks it for a view; attach then puts the view into the content's native
 * window. Resize requests travel from the plug-in through the frame to resizeTo, which sizes the
 * content at once and reports back to the view later from the message loop. The shared
 * implementation object holds the module, the interface pointers and the frame, and its destructor
 * takes them down in the reverse of the order in which they were set up.
 */
#include "tools/host/PlugViewHost.h"

// Must stand before the include below, which reads it to bring in the VST3 declarations without
// the implementation sources.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <algorithm>
#include <list>
#include <unordered_map>
#include <vector>

namespace kestrum::host
{
namespace
{
using namespace Steinberg;

/** A reference-counted interface pointer that releases what it holds. */
template <typename Interface>
class ComPtr
{
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }

    // A copy would release the same reference a second time, since copying adds none.
    ComPtr (const ComPtr&) = delete;
    ComPtr& operator= (const ComPtr&) = delete;

    /** Takes over a pointer that arrived with a reference of its own. */
    void adopt (Interface* p)
    {
        // Gives back whatever was held before. The new pointer gets no addRef, because its
        // reference came with it.
        reset();
        ptr = p;
    }

    /** Asks an object for this interface. */
    bool query (FUnknown* from)
    {
        // A successful queryInterface hands out a reference of its own, which reset later returns.
        // A null source gives false and leaves the pointer empty.
        reset();
        return from != nullptr && from->queryInterface (Interface::iid, reinterpret_cast<void**> (&ptr)) == kResultOk
               && ptr != nullptr;
    }

    void reset()
    {
        if (ptr != nullptr)
            ptr->release();

        ptr = nullptr;
    }

    Interface* get() const { return ptr; }
    Interface* operator->() const { return ptr; }
    explicit operator bool() const { return ptr != nullptr; }

private:
    Interface* ptr = nullptr;
};

/** This host's side of the view: its frame (resize requests) and, on Linux, the run loop that
    the plug-in hands its descriptors and timers to. Lives as long as the view. */
class Frame : public IPlugFrame,
              public Linux::IRunLoop
{
public:
    std::function<void (int, int)> onResizeRequest;

    // The descriptor callbacks capture this frame, so they must be gone before it is. The timers
    // stop by themselves when their list is destroyed.
    ~Frame()
    {
        for (const auto& entry : handlers)
            juce::LinuxEventLoop::unregisterFdCallback (entry.first);
    }

    // Answers at once, before the plug-in has heard of its final size: that arrives later through
    // onSize, possibly larger than what was asked for.
    tresult PLUGIN_API resizeView (IPlugView*, ViewRect* newSize) override
    {
        if (newSize == nullptr)
            return kInvalidArgument;

        if (onResizeRequest != nullptr)
            onResizeRequest (newSize->getWidth(), newSize->getHeight());

        return kResultTrue;
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        if (handler == nullptr)
            return kInvalidArgument;

        auto& list = handlers[fd];

        // One callback serves a descriptor however many handlers share it. It looks the list up
        // when it fires, so handlers added later need no registration of their own.
        if (list.empty())
            juce::LinuxEventLoop::registerFdCallback (fd, [this] (int descriptor)
                                                      {
                                                          for (auto* h : handlers[descriptor])
                                                              h->onFDIsSet (descriptor);
                                                      });

        list.push_back (handler);
        return kResultTrue;
    }

    // Takes the handler off each descriptor it was registered for, since the interface names no
    // descriptor here. A handler that was never registered is no error.
    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        for (auto entry = handlers.begin(); entry != handlers.end();)
        {
            auto& list = entry->second;
            list.erase (std::remove (list.begin(), list.end(), handler), list.end());

            // Without handlers the callback goes too, which also lets a later registration of this
            // descriptor start afresh. The erase returns the next entry, so the loop advances by
            // hand just in the other branch.
            if (list.empty())
            {
                juce::LinuxEventLoop::unregisterFdCallback (entry->first);
                entry = handlers.erase (entry);
            }
            else
            {
                ++entry;
            }
        }

        return kResultTrue;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        if (handler == nullptr || milliseconds <= 0)
            return kInvalidArgument;

        // Built in place in a list, whose nodes do not move, so a running timer keeps its address
        // while others come and go.
        timers.emplace_back (handler, (int) milliseconds);
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        // Destroying the entry stops its timer; a handler registered several times loses all its
        // timers at once.
        timers.remove_if ([handler] (const TimerCaller& t) { return t.handler == handler; });
        return kResultTrue;
    }

    // Owned by the host, not counted.
    uint32 PLUGIN_API addRef() override { return 1000; }
    uint32 PLUGIN_API release() override { return 1000; }

    // The plug-in gets from the frame to the run loop through this query.
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        // Both bases derive from FUnknown, so each cast must name the base whose interface was
        // asked for. A query for FUnknown itself is answered through IPlugFrame, which keeps the
        // object's identity the same each time.
        if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
        {
            *obj = static_cast<Linux::IRunLoop*> (this);
            return kResultOk;
        }

        if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
        {
            *obj = static_cast<IPlugFrame*> (this);
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

private:
    struct TimerCaller : private juce::Timer
    {
        TimerCaller (Linux::ITimerHandler* h, int interval) : handler (h) { startTimer (interval); }
        ~TimerCaller() override { stopTimer(); }

        void timerCallback() override { handler->onTimer(); }

        Linux::ITimerHandler* handler;
    };

    // The handlers belong to the plug-in; they are neither counted nor released here.
    std::unordered_map<Linux::FileDescriptor, std::vector<Linux::IEventHandler*>> handlers;
    std::list<TimerCaller> timers;
};

/** The bundle's shared library for Linux, in the folder named after its architecture. */
juce::File sharedLibraryIn (const juce::File& bundle)
{
    // For a bundle Foo.vst3 this gives Foo.so, looked for as Contents/x86_64-linux/Foo.so and the
    // like; the first folder that has the file wins.
    const auto name = bundle.getFileNameWithoutExtension() + ".so";

    for (const auto& folder : bundle.getChildFile ("Contents").findChildFiles (juce::File::findDirectories, false, "*-linux"))
        if (folder.getChildFile (name).existsAsFile())
            return folder.getChildFile (name);

    // Not checked for existence: if nothing is there, create fails to open it and names this path
    // in its error.
    return bundle.getChildFile (name);
}
} // namespace

//==============================================================================
struct PlugViewHost::Impl
{
    // The order matters: the view leaves the window and lets go of the frame before it is
    // released, the controller is disconnected before it is terminated, and the factory goes last.
    // Empty members are skipped, so this also serves when create gives up halfway.
    ~Impl()
    {
        if (attached)
            view->removed();

        if (view)
            view->setFrame (nullptr);

        view.reset();

        if (controllerConnection && componentConnection)
            controllerConnection->disconnect (componentConnection.get());

        if (controller)
            controller->terminate();

        controllerConnection.reset();
        componentConnection.reset();
        controller.reset();
        factory.reset();
    }

    /** The content takes the view's size, at least the minimum; the plug-in is told afterwards,
        from the message loop, as a host tells it once its own window has taken the size. */
    void resizeTo (int width, int height)
    {
        // Stored before the minimum is applied: a request for 400x300 with a minimum of 600x200
        // makes the content 600x300, while getRequestedSize still says 400x300.
        requested = { width, height };

        // Before attach there is no content to size, so the request is just remembered.
        if (content == nullptr)
            return;

        const auto w = juce::jmax (width, minimum.x);
        const auto h = juce::jmax (height, minimum.y);
        content->setSize (w, h);

        // The call may run after this object is gone. The weak pointer expires with it and is
        // tested before any member is touched.
        juce::MessageManager::callAsync ([alive = std::weak_ptr<bool> (alive), this, w, h]
                                         {
                                             if (alive.expired() || ! view)
                                                 return;

                                             ViewRect rect (0, 0, w, h);
                                             view->onSize (&rect);
                                         });
    }

    // Declared first and so destroyed last: the plug-in's code has to stay loaded while the
    // objects made by it are released.
    juce::DynamicLibrary module;
    ComPtr<IPluginFactory> factory;
    ComPtr<Vst::IEditController> controller;
    ComPtr<Vst::IConnectionPoint> controllerConnection;
    ComPtr<Vst::IConnectionPoint> componentConnection;
    ComPtr<IPlugView> view;
    // Destroyed before the view member above it, which is why the destructor releases the view by
    // hand first.
    Frame frame;
    // Not owned; it has to outlive the resize requests that the plug-in may still make.
    juce::Component* content = nullptr;
    juce::Point<int> minimum, requested;
    bool attached = false;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};

PlugViewHost::PlugViewHost (std::unique_ptr<Impl> implToUse) : impl (std::move (implToUse)) {}

// Defined here, where Impl is a complete type, as the unique_ptr needs to delete it.
PlugViewHost::~PlugViewHost() = default;

std::unique_ptr<PlugViewHost> PlugViewHost::create (juce::AudioPluginInstance& instance, const juce::File& bundle,
                                                    juce::String& error)
{
    // The component that the framework's hosting made for the instance.
    struct ComponentFinder : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    } finder;

    // The visitor's VST3 method is called just for VST3 instances, so for other formats the
    // component stays null.
    instance.getExtensions (finder);

    if (finder.component == nullptr)
    {
        error = "the plug-in is not a VST3 plug-in";
        return {};
    }

    auto impl = std::make_unique<Impl>();
    const auto library = sharedLibraryIn (bundle);

    // Loaded already by the framework's hosting: this only takes another reference to it.
    if (! impl->module.open (library.getFullPathName()))
    {
        error = "cannot open " + library.getFullPathName();
        return {};
    }

    using GetFactory = IPluginFactory* (PLUGIN_API*) ();
    const auto getFactory = reinterpret_cast<GetFactory> (impl->module.getFunction ("GetPluginFactory"));

    if (getFactory == nullptr)
    {
        error = "the module has no GetPluginFactory";
        return {};
    }

    impl->factory.adopt (getFactory());
    TUID controllerId {};
    void* created = nullptr;

    // The component names the class of its controller, and the factory makes a new object of that
    // class, separate from the one that the framework uses.
    if (! impl->factory || finder.component->getControllerClassId (controllerId) != kResultOk
        || impl->factory->createInstance (controllerId, Vst::IEditController::iid, &created) != kResultOk
        || created == nullptr)
    {
        error = "the module makes no edit controller";
        return {};
    }

    impl->controller.adopt (static_cast<Vst::IEditController*> (created));

    // The order of these tests is the order of the calls: the controller is initialised before it
    // is asked for its connection point and connected. A plug-in without connection points is
    // refused.
    if (impl->controller->initialize (nullptr) != kResultOk
        || ! impl->controllerConnection.query (impl->controller.get())
        || ! impl->componentConnection.query (finder.component)
        || impl->controllerConnection->connect (impl->componentConnection.get()) != kResultOk)
    {
        error = "the edit controller does not reach the plug-in's processor";
        return {};
    }

    impl->view.adopt (impl->controller->createView (Vst::ViewType::kEditor));

    if (! impl->view || impl->view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
    {
        error = "the plug-in makes no X11 view";
        return {};
    }

    // Moving the unique_ptr below does not move the object, so the raw pointer stays valid; the
    // frame that keeps it is a member of that same object.
    auto* raw = impl.get();
    impl->frame.onResizeRequest = [raw] (int w, int h) { raw->resizeTo (w, h); };
    // Set before attach, so that the view can already find the run loop when it opens its window.
    impl->view->setFrame (&impl->frame);
    return std::unique_ptr<PlugViewHost> (new PlugViewHost (std::move (impl)));
}

bool PlugViewHost::attach (juce::Component& content, juce::Point<int> minimumSize, juce::String& error)
{
    // The native window handle comes from the peer, which a component has once it or a parent is
    // on the desktop.
    auto* peer = content.getPeer();

    if (peer == nullptr)
    {
        error = "the view's window is not on the screen";
        return false;
    }

    impl->content = &content;
    impl->minimum = minimumSize;

    ViewRect initial;

    // Sizes the content before the view is embedded. If the view reports no size, the content
    // keeps its own.
    if (impl->view->getSize (&initial) == kResultOk)
        impl->resizeTo (initial.getWidth(), initial.getHeight());

    if (impl->view->attached (peer->getNativeHandle(), kPlatformTypeX11EmbedWindowID) != kResultOk)
    {
        error = "the plug-in's view did not attach";
        return false;
    }

    // Tells the destructor that removed() is owed; a view that failed to attach does not get that
    // call.
    impl->attached = true;
    return true;
}

// Zero by zero until the view has reported or asked for a size.
juce::Point<int> PlugViewHost::getRequestedSize() const
{
    return impl->requested;
}
} // namespace kestrum::host
