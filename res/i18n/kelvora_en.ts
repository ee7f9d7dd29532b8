<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>kelvora</name>
    <message>
        <source>只读文件系统</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>not enough disk space</translation>
    </message>
    <message>
        <source>没有读取权限</source>
        <translation>no permission to read</translation>
    </message>
    <message>
        <source>没有写入权限</source>
        <translation>no permission to write</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>文件夹不存在</source>
        <translation>the folder does not exist</translation>
    </message>
    <message>
        <source>文件正被其他程序使用</source>
        <translation>the file is in use by another program</translation>
    </message>
    <message>
        <source>同名的文件夹已存在</source>
        <translation>a folder of the same name exists</translation>
    </message>
    <message>
        <source>文件名过长</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <source>磁盘读写出错</source>
        <translation>disk read/write error</translation>
    </message>
    <message>
        <source>数据库连接已断开</source>
        <translation>the database connection was lost</translation>
    </message>
    <message>
        <source>数据库用户名或密码不正确</source>
        <translation>wrong database user name or password</translation>
    </message>
    <message>
        <source>文件已损坏，或不是这种数据库</source>
        <translation>the file is damaged, or not this kind of database</translation>
    </message>
    <message>
        <source>。</source>
        <translation>.</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>功能模块“%1”无法载入。</source>
        <translation>The module “%1” could not be loaded.</translation>
    </message>
    <message>
        <source>无法读取文件</source>
        <translation>Cannot read file</translation>
    </message>
    <message>
        <source>无法写入文件</source>
        <translation>Cannot write file</translation>
    </message>
    <message>
        <source>无法写入文件夹</source>
        <translation>Cannot write to folder</translation>
    </message>
    <message>
        <source>无法建立文件夹</source>
        <translation>Cannot create folder</translation>
    </message>
    <message>
        <source>请键入“%1”。</source>
        <translation>Please enter “%1”.</translation>
    </message>
    <message>
        <source>请确认“%1”最多为%2个字符、数字或汉字。</source>
        <translation>Please make sure “%1” has at most %2 characters.</translation>
    </message>
    <message>
        <source>请确认“%1”应为%2个字符、数字或汉字。</source>
        <translation>Please make sure “%1” has exactly %2 characters.</translation>
    </message>
    <message>
        <source>不能包含下列任何字符之一。&#xd;\ / : * ? " &lt; &gt; |</source>
        <translation> must not contain any of these characters:&#xd;\ / : * ? " &lt; &gt; |</translation>
    </message>
    <message>
        <source>不能包含换行符等控制字符。</source>
        <translation> must not contain line breaks or other control characters.</translation>
    </message>
    <message>
        <source>不可为空。</source>
        <translation> must not be empty.</translation>
    </message>
    <message>
        <source>应为数字型数据。</source>
        <translation> must be a number.</translation>
    </message>
    <message>
        <source>最大值为%1。</source>
        <translation> must be at most %1.</translation>
    </message>
    <message>
        <source>最小值为%1。</source>
        <translation> must be at least %1.</translation>
    </message>
    <message>
        <source>错误信息</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>系统信息</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>最佳画面 %1%2 ms</source>
        <translation>Best frame %1%2 ms</translation>
    </message>
    <message>
        <source>合成测试画面</source>
        <translation>Test Pattern</translation>
    </message>
    <message>
        <source> 帧/秒</source>
        <translation> fps</translation>
    </message>
    <message>
        <source>文件主名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>请确认捕捉对校框所处位置。</source>
        <translation>Please check the position of the alignment frame.</translation>
    </message>
    <message>
        <source>系统出错，请咨询开发人员。</source>
        <translation>System error. Please contact the developers.</translation>
    </message>
    <message>
        <source>捕捉拍照未成功，文件读取或写入错误。</source>
        <translation>Capture failed: file read or write error.</translation>
    </message>
    <message>
        <source>捕捉拍照未成功，数据库读取或写入错误。</source>
        <translation>Capture failed: database read or write error.</translation>
    </message>
    <message>
        <source>历史记录数据库读取或写入错误。</source>
        <translation>History database read or write error.</translation>
    </message>
    <message>
        <source>捕捉拍照未成功，历史记录数据库正被其他程序占用，照片未储存，请稍后重新捕捉。</source>
        <translation>Capture failed: another program is using the capture history database. The photo was not stored; please capture again shortly.</translation>
    </message>
    <message>
        <source>照片已储存，但备份照片未成功储存，文件读取或写入错误。</source>
        <translation>The photo was stored, but the backup copy could not be stored: file read or write error.</translation>
    </message>
    <message>
        <source>· 提示信息：照片已储存，但原始照片未能保留。</source>
        <translation>· Note: The photo was stored, but the original could not be kept.</translation>
    </message>
    <message>
        <source>· 提示信息：照片中找不到人脸，背景未替换。</source>
        <translation>· Note: No face found in the photo; backdrop not replaced.</translation>
    </message>
    <message>
        <source>· 提示信息：未安装人脸特征点模型，眼睛只检查睁闭，不检查倾斜与间距。</source>
        <translation>· Note: The face landmark model is not installed; eyes are checked for open/closed only, not for tilt or spacing.</translation>
    </message>
    <message>
        <source>· 提示信息：背景未替换。</source>
        <translation>· Note: Backdrop not replaced.</translation>
    </message>
    <message>
        <source>· 提示信息：未能选取最佳画面，已使用按下时的画面。</source>
        <translation>· Note: The best picture could not be chosen; the pressed one was used.</translation>
    </message>
    <message>
        <source>照片中未能写入名单信息。</source>
        <translation>Roster information could not be written into the photo.</translation>
    </message>
    <message>
        <source>· 提示信息：照片已储存，但照片中未能写入名单信息。</source>
        <translation>· Note: The photo was stored, but roster information could not be written into it.</translation>
    </message>
    <message>
        <source>请确认照片存放设置是否正确。</source>
        <translation>Please check the photo storage settings.</translation>
    </message>
    <message>
        <source>文件主名为空请正确填写。</source>
        <translation>The file name is empty. Please fill it in.</translation>
    </message>
    <message>
        <source>请确认文件主名填写是否正确。</source>
        <translation>Please check the file name.</translation>
    </message>
    <message>
        <source>插入文字内容为空请正确填写。</source>
        <translation>The stamp text is empty. Please fill it in.</translation>
    </message>
    <message>
        <source>请正确选择文件主名。</source>
        <translation>Please select the file name correctly.</translation>
    </message>
    <message>
        <source>文件主名为空请对数据库中数据进行确认。</source>
        <translation>The file name is empty. Please check the data in the database.</translation>
    </message>
    <message>
        <source>文件主名填写有误请对数据库中数据进行确认。</source>
        <translation>The file name is invalid. Please check the data in the database.</translation>
    </message>
    <message>
        <source>请确认照片存放至数据库中的各项设置是否正确。</source>
        <translation>Please check the settings for storing photos in the database.</translation>
    </message>
    <message>
        <source>插入文字(自定义内容)为空请正确填写。</source>
        <translation>The stamp text (custom) is empty. Please fill it in.</translation>
    </message>
    <message>
        <source>请正确选择插入文字(从显示标签得到)中的文字内容。</source>
        <translation>Please select the stamp text (from label) correctly.</translation>
    </message>
    <message>
        <source>插入文字内容为空请对数据库中数据进行确认。</source>
        <translation>The stamp text is empty. Please check the data in the database.</translation>
    </message>
    <message>
        <source>· 提示信息：背景替换可能不准确（%1）。</source>
        <translation>· Note: The backdrop replacement may be inaccurate (%1).</translation>
    </message>
    <message>
        <source>背景替换可能不准确：%1。使用替换后的背景吗？</source>
        <translation>The backdrop replacement may be inaccurate: %1. Use the replaced backdrop?</translation>
    </message>
    <message>
        <source>文件名为</source>
        <translation>A file named </translation>
    </message>
    <message>
        <source>的文件已存在，是否覆盖？</source>
        <translation> already exists. Overwrite it?</translation>
    </message>
    <message>
        <source>存放照片的数据记录已存在，是否覆盖？</source>
        <translation>A record for this photo already exists. Overwrite it?</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>本次 %1 张 · 每小时 %2 张</source>
        <translation>This session %1 · %2 per hour</translation>
    </message>
    <message>
        <source> · 尚缺 %1 人</source>
        <translation> · %1 to go</translation>
    </message>
    <message>
        <source>M月d日 HH:mm</source>
        <translation>MMM d HH:mm</translation>
    </message>
    <message>
        <source> · 预计 %1 完成</source>
        <translation> · done by %1</translation>
    </message>
    <message>
        <source>名单中没有编号为“%1”的记录。</source>
        <translation>The roster has no record with ID “%1”.</translation>
    </message>
    <message>
        <source>编号为“%1”的记录不在当前数据中，请刷新或恢复后再试。</source>
        <translation>The record with ID “%1” is not in the current data. Please refresh or restore and try again.</translation>
    </message>
    <message>
        <source>人脸检测模型无法读取。</source>
        <translation>Cannot read the face detection model.</translation>
    </message>
    <message>
        <source>眼睛检测模型无法读取。</source>
        <translation>Cannot read the eye detection model.</translation>
    </message>
    <message>
        <source>对校框内未检测到人脸</source>
        <translation>No face in the alignment frame</translation>
    </message>
    <message>
        <source>对校框内有多张人脸，请只留一人</source>
        <translation>Several faces in the frame; only one person, please</translation>
    </message>
    <message>
        <source>请向左移动</source>
        <translation>Please move left</translation>
    </message>
    <message>
        <source>请向右移动</source>
        <translation>Please move right</translation>
    </message>
    <message>
        <source>请向上移动</source>
        <translation>Please move up</translation>
    </message>
    <message>
        <source>请向下移动</source>
        <translation>Please move down</translation>
    </message>
    <message>
        <source>请靠近一些</source>
        <translation>Please come closer</translation>
    </message>
    <message>
        <source>请离远一些</source>
        <translation>Please move back</translation>
    </message>
    <message>
        <source>照片可能不符合要求：%1。仍然保存吗？</source>
        <translation>The photo may not meet the requirements: %1. Save anyway?</translation>
    </message>
    <message>
        <source>照片不符合要求：%1。照片未储存。</source>
        <translation>The photo does not meet the requirements: %1. The photo was not stored.</translation>
    </message>
    <message>
        <source>通过</source>
        <translation>Passed</translation>
    </message>
    <message>
        <source>未检测到人脸</source>
        <translation>No face detected</translation>
    </message>
    <message>
        <source>检测到多张人脸</source>
        <translation>Several faces detected</translation>
    </message>
    <message>
        <source>人脸未完全在对校框内</source>
        <translation>Face not fully inside the frame</translation>
    </message>
    <message>
        <source>人脸过小</source>
        <translation>Face too small</translation>
    </message>
    <message>
        <source>人脸过大</source>
        <translation>Face too large</translation>
    </message>
    <message>
        <source>人脸位置不正</source>
        <translation>Face off-center</translation>
    </message>
    <message>
        <source>眼睛可能闭着</source>
        <translation>Eyes may be closed</translation>
    </message>
    <message>
        <source>头部倾斜</source>
        <translation>Head tilted</translation>
    </message>
    <message>
        <source>两眼间距不足</source>
        <translation>Eyes too close together</translation>
    </message>
    <message>
        <source>照片过暗</source>
        <translation>Photo too dark</translation>
    </message>
    <message>
        <source>照片过亮</source>
        <translation>Photo too bright</translation>
    </message>
    <message>
        <source>过暗或过亮的部分过多</source>
        <translation>Too many over- or underexposed areas</translation>
    </message>
    <message>
        <source>照片模糊</source>
        <translation>Photo blurred</translation>
    </message>
    <message>
        <source>面部光照不均</source>
        <translation>Uneven lighting on the face</translation>
    </message>
    <message>
        <source>背景不均匀</source>
        <translation>Uneven backdrop</translation>
    </message>
    <message>
        <source>移动到最前一条数据</source>
        <translation>Move to the first record</translation>
    </message>
    <message>
        <source>移动到前一条数据</source>
        <translation>Move to the previous record</translation>
    </message>
    <message>
        <source>移动到后一条数据</source>
        <translation>Move to the next record</translation>
    </message>
    <message>
        <source>移动到最后一条数据</source>
        <translation>Move to the last record</translation>
    </message>
    <message>
        <source>刷新数据</source>
        <translation>Refresh the records</translation>
    </message>
    <message>
        <source>快速移动至指定序号</source>
        <translation>Jump to the record number</translation>
    </message>
    <message>
        <source>当前数据[照片储存为文件][查找模式]</source>
        <translation>Current Data [Files] [Search Mode]</translation>
    </message>
    <message>
        <source>当前数据[照片储存为文件][正常模式]]</source>
        <translation>Current Data [Files] [Normal Mode]</translation>
    </message>
    <message>
        <source>当前数据[照片储存至数据库][查找模式]</source>
        <translation>Current Data [Database] [Search Mode]</translation>
    </message>
    <message>
        <source>当前数据[照片储存至数据库][正常模式]</source>
        <translation>Current Data [Database] [Normal Mode]</translation>
    </message>
    <message>
        <source>适用于数据名单采集</source>
        <translation>For roster capture</translation>
    </message>
    <message>
        <source>指定序号</source>
        <translation>Record No.</translation>
    </message>
    <message>
        <source>查找数据：</source>
        <translation>Search data:</translation>
    </message>
    <message>
        <source>显示标签</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>运算符</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>文件主名：</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>文字内容：</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>插入文字(从显示标签得到)</source>
        <translation>Stamp Text (from Label)</translation>
    </message>
    <message>
        <source>插入文字(自定义内容)</source>
        <translation>Stamp Text (Custom)</translation>
    </message>
    <message>
        <source>适用于直接命名采集</source>
        <translation>For direct-naming capture</translation>
    </message>
    <message>
        <source>请确认数据源设置是否正确。</source>
        <translation>Please check the data source settings.</translation>
    </message>
    <message>
        <source>快速移动至查找结果下指定位置 (首条查找记录位置为1)</source>
        <translation>Jump to a position in the search results (the first result is 1)</translation>
    </message>
    <message>
        <source>指定位置</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>当前数据记录即最前一条数据记录。</source>
        <translation>This is already the first record.</translation>
    </message>
    <message>
        <source>当前数据记录即最后一条数据记录。</source>
        <translation>This is already the last record.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>视频源</source>
        <translation>Video Source</translation>
    </message>
    <message>
        <source>未检测到摄像头。请选择视频源：</source>
        <translation>No camera detected. Please select a video source:</translation>
    </message>
    <message>
        <source>请选择视频源：</source>
        <translation>Please select a video source:</translation>
    </message>
    <message>
        <source>选择文件…</source>
        <translation>Choose File…</translation>
    </message>
    <message>
        <source>（移动彩条，640 × 480）</source>
        <translation>(Moving color bars, 640 × 480)</translation>
    </message>
    <message>
        <source>（</source>
        <translation> (</translation>
    </message>
    <message>
        <source>）</source>
        <translation>)</translation>
    </message>
    <message>
        <source>视频或图片文件（未选择）</source>
        <translation>Video or image file (none selected)</translation>
    </message>
    <message>
        <source>视频或图片文件：</source>
        <translation>Video or image file: </translation>
    </message>
    <message>
        <source>选择视频或图片文件</source>
        <translation>Select Video or Image File</translation>
    </message>
    <message>
        <source>视频或图片文件 (*.avi *.mp4 *.mkv *.webm *.mov *.ogv *.jpg *.jpeg *.png *.bmp *.gif);;所有文件 (*)</source>
        <translation>Video or Image Files (*.avi *.mp4 *.mkv *.webm *.mov *.ogv *.jpg *.jpeg *.png *.bmp *.gif);;All Files (*)</translation>
    </message>
    <message>
        <source>视频格式</source>
        <translation>Video Format</translation>
    </message>
    <message>
        <source>视频源：</source>
        <translation>Video source: </translation>
    </message>
    <message>
        <source>分辨率：</source>
        <translation>Resolution:</translation>
    </message>
    <message>
        <source>帧率：</source>
        <translation>Frame rate:</translation>
    </message>
    <message>
        <source>此视频源的格式由源本身决定。</source>
        <translation>The format of this video source is set by the source itself.</translation>
    </message>
    <message>
        <source>· 提示信息：视频为关闭状态，请打开后捕捉拍照。</source>
        <translation>· Note: The video is off. Turn it on to capture.</translation>
    </message>
    <message>
        <source>· 提示信息：视频正在打开请稍后......</source>
        <translation>· Note: Turning the video on, please wait......</translation>
    </message>
    <message>
        <source>· 提示信息：视频为打开状态，可以捕捉拍照。</source>
        <translation>· Note: The video is on. Ready to capture.</translation>
    </message>
    <message>
        <source>· 提示信息：视频正在关闭请稍后......</source>
        <translation>· Note: Turning the video off, please wait......</translation>
    </message>
    <message>
        <source>· 提示信息：未检测到视频设备，视频正在关闭请稍后......</source>
        <translation>· Note: No camera detected. Turning the video off, please wait......</translation>
    </message>
    <message>
        <source>· 提示信息：未检测到视频设备，视频已关闭，请确认视频设备后再打开。</source>
        <translation>· Note: No camera detected. The video is off; check the camera and turn it on again.</translation>
    </message>
    <message>
        <source>选项设置失败</source>
        <translation>Options could not be set</translation>
    </message>
    <message>
        <source>视频设备已停止工作，视频已关闭。请确认视频设备后再打开视频。</source>
        <translation>The camera has stopped working and the video is off. Please check the camera and turn the video on again.</translation>
    </message>
    <message>
        <source>· 提示信息：正在捕捉……</source>
        <translation>· Note: Capturing……</translation>
    </message>
    <message>
        <source>· 提示信息：正在选取最佳画面……</source>
        <translation>· Note: Choosing the best picture……</translation>
    </message>
    <message>
        <source>· 提示信息：正在准备人脸特征点……</source>
        <translation>· Note: Preparing the facial landmarks……</translation>
    </message>
    <message>
        <source>· 提示信息：视频为关闭状态，未捕捉。</source>
        <translation>· Note: The video is off; nothing was captured.</translation>
    </message>
    <message>
        <source>· 提示信息：视频正在打开，未捕捉。</source>
        <translation>· Note: The video is still turning on; nothing was captured.</translation>
    </message>
    <message>
        <source>· 提示信息：视频正在关闭，未捕捉。</source>
        <translation>· Note: The video is turning off; nothing was captured.</translation>
    </message>
    <message>
        <source>· 提示信息：正在预览，未捕捉。</source>
        <translation>· Note: The photo is still on show; nothing was captured.</translation>
    </message>
    <message>
        <source>· 提示信息：正在捕捉，未再次捕捉。</source>
        <translation>· Note: A capture is already under way; not captured again.</translation>
    </message>
    <message>
        <source>· 提示信息：编号“%1”未找到记录，随后的捕捉拍照未执行。</source>
        <translation>· Note: No record for the code “%1”; the capture after it was not carried out.</translation>
    </message>
    <message>
        <source>Tarnivel系统(捕捉拍照窗口)</source>
        <translation>Tarnivel System (Capture)</translation>
    </message>
    <message>
        <source>拍照数据栏</source>
        <translation>Capture Data</translation>
    </message>
    <message>
        <source>人脸对框</source>
        <translation>Face Align</translation>
    </message>
    <message>
        <source>打开音效</source>
        <translation>Sound On</translation>
    </message>
    <message>
        <source>打开视频</source>
        <translation>Video On</translation>
    </message>
    <message>
        <source>捕捉拍照</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>关闭视频</source>
        <translation>Video Off</translation>
    </message>
    <message>
        <source>关闭音效</source>
        <translation>Sound Off</translation>
    </message>
    <message>
        <source>· 提示信息：音效已经打开，你将会听到声音效果。</source>
        <translation>· Note: Sound effects are on; you will hear them.</translation>
    </message>
    <message>
        <source>· 提示信息：音效已经关闭，你将不会听到声音效果。</source>
        <translation>· Note: Sound effects are off; you will not hear them.</translation>
    </message>
    <message>
        <source>人脸检测不可用</source>
        <translation>Face detection unavailable</translation>
    </message>
    <message>
        <source>选项设置</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>快捷捕捉拍照方式：</source>
        <translation>Quick capture:</translation>
    </message>
    <message>
        <source>储存照片覆盖提示：</source>
        <translation>Overwrite prompt:</translation>
    </message>
    <message>
        <source>照片预览停留设置：</source>
        <translation>Photo preview hold:</translation>
    </message>
    <message>
        <source>启用</source>
        <translation>On</translation>
    </message>
    <message>
        <source>不启用</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Ask</translation>
    </message>
    <message>
        <source>不提示</source>
        <translation>No</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>清空采集历史记录</source>
        <translation>Clear Capture History</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>照片预览停留时间(单位：秒)</source>
        <translation>Photo preview hold time (seconds)</translation>
    </message>
    <message>
        <source>选项设置成功。</source>
        <translation>Options set.</translation>
    </message>
    <message>
        <source>系统未检测到视频设备，请确认视频设备安装是否正确。</source>
        <translation>No camera detected. Please check that the camera is installed correctly.</translation>
    </message>
    <message>
        <source>请点击“关闭视频”后，再次尝试退出系统。</source>
        <translation>Please click “Video Off” and then try to exit again.</translation>
    </message>
    <message>
        <source>背景与面部难以分开</source>
        <translation>Backdrop hard to separate from the face</translation>
    </message>
    <message>
        <source>可见的背景太少</source>
        <translation>Too little backdrop visible</translation>
    </message>
    <message>
        <source>为保证本系统操作便捷、窗体美观，请先关闭“Tarnivel系统(捕捉拍照窗口)”。</source>
        <translation>To keep the system tidy and easy to use, please close “Tarnivel System (Capture)” first.</translation>
    </message>
    <message>
        <source>为保证本系统操作便捷、窗体美观，请先关闭“Tarnivel系统(设置管理窗口)”。</source>
        <translation>To keep the system tidy and easy to use, please close “Tarnivel System (Settings)” first.</translation>
    </message>
    <message>
        <source>你正在试图打开本系统的副本，系统禁止本次操作。</source>
        <translation>Another copy of the system is already running; this one will not start.</translation>
    </message>
    <message>
        <source>正在恢复上次退出时保存的设置，请稍候……</source>
        <translation>Restoring the settings saved at the last exit, please wait……</translation>
    </message>
    <message>
        <source>Tarnivel系统(主控台窗口)</source>
        <translation>Tarnivel System (Console)</translation>
    </message>
    <message>
        <source>主控台</source>
        <translation>Console</translation>
    </message>
    <message>
        <source>采集方式</source>
        <translation>Capture Mode</translation>
    </message>
    <message>
        <source>控制面板</source>
        <translation>Control Panel</translation>
    </message>
    <message>
        <source>数据名单采集</source>
        <translation>By Roster</translation>
    </message>
    <message>
        <source>直接命名采集</source>
        <translation>Typed Name</translation>
    </message>
    <message>
        <source>视频源设置</source>
        <translation>Video Source</translation>
    </message>
    <message>
        <source>数据源设置</source>
        <translation>Data Source</translation>
    </message>
    <message>
        <source>照片管理</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>数据报表</source>
        <translation>Reports</translation>
    </message>
    <message>
        <source>查看帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>关于本系统</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Tarnivel系统帮助</source>
        <translation>Tarnivel System Help</translation>
    </message>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>第 %1 / %2 页</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE html&gt;&#xa;&lt;html lang="zh"&gt;&lt;head&gt;&lt;meta charset="utf-8"&gt;&lt;title&gt;采集进度&lt;/title&gt;</source>
        <translation>&lt;!DOCTYPE html&gt;&#xa;&lt;html lang="en"&gt;&lt;head&gt;&lt;meta charset="utf-8"&gt;&lt;title&gt;Capture Progress&lt;/title&gt;</translation>
    </message>
    <message>
        <source>采集进度</source>
        <translation>Capture Progress</translation>
    </message>
    <message>
        <source>本页每 %1 秒自动刷新。</source>
        <translation>This page refreshes itself every %1 seconds.</translation>
    </message>
    <message>
        <source>已采集 %1 / %2 人</source>
        <translation>Captured %1 / %2</translation>
    </message>
    <message>
        <source>分组</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE html&gt;&#xa;&lt;html lang="zh"&gt;&lt;head&gt;&lt;meta charset="utf-8"&gt;&lt;meta name="viewport" content="width=device-width"&gt;&lt;title&gt;采集进度&lt;/title&gt;&lt;style&gt;</source>
        <translation>&lt;!DOCTYPE html&gt;&#xa;&lt;html lang="en"&gt;&lt;head&gt;&lt;meta charset="utf-8"&gt;&lt;meta name="viewport" content="width=device-width"&gt;&lt;title&gt;Capture Progress&lt;/title&gt;&lt;style&gt;</translation>
    </message>
    <message>
        <source>&lt;main id="day"&gt;&lt;h1 class="noprint"&gt;采集进度&lt;/h1&gt;</source>
        <translation>&lt;main id="day"&gt;&lt;h1 class="noprint"&gt;Capture Progress&lt;/h1&gt;</translation>
    </message>
    <message>
        <source>&lt;div class="stamp noprint"&gt;刷新于 </source>
        <translation>&lt;div class="stamp noprint"&gt;Refreshed at </translation>
    </message>
    <message>
        <source>：尚未采集 %1 人&lt;/h2&gt;</source>
        <translation>: %1 not yet photographed&lt;/h2&gt;</translation>
    </message>
    <message>
        <source>&lt;table id="missing"&gt;&lt;thead&gt;&lt;tr&gt;&lt;th&gt;序号&lt;/th&gt;&lt;th&gt;编号&lt;/th&gt;&lt;th&gt;姓名&lt;/th&gt;&lt;/tr&gt;&lt;/thead&gt;&lt;tbody&gt;</source>
        <translation>&lt;table id="missing"&gt;&lt;thead&gt;&lt;tr&gt;&lt;th&gt;No.&lt;/th&gt;&lt;th&gt;ID&lt;/th&gt;&lt;th&gt;Name&lt;/th&gt;&lt;/tr&gt;&lt;/thead&gt;&lt;tbody&gt;</translation>
    </message>
    <message>
        <source>&lt;h2 class="noprint"&gt;照片一览（%1 张）&lt;/h2&gt;&lt;div class="sheet" id="sheet"&gt;</source>
        <translation>&lt;h2 class="noprint"&gt;Photos (%1)&lt;/h2&gt;&lt;div class="sheet" id="sheet"&gt;</translation>
    </message>
    <message>
        <source>正在读取名单</source>
        <translation>Reading the roster</translation>
    </message>
    <message>
        <source>等待采集站建立它的文件夹（%1）</source>
        <translation>Waiting for the station to set up its folder (%1)</translation>
    </message>
    <message>
        <source>采集站的配置文件无法读取，等待它恢复（%1）</source>
        <translation>The station's configuration cannot be read; waiting for it to be restored (%1)</translation>
    </message>
    <message>
        <source>等待采集站的上次会话可以读取（%1）</source>
        <translation>Waiting for the station's last session to become readable (%1)</translation>
    </message>
    <message>
        <source>等待采集站绑定名单：采集站退出时保存它的绑定（%1）</source>
        <translation>Waiting for the station to bind a roster: the station saves its binding when it closes (%1)</translation>
    </message>
    <message>
        <source>数据库操作未成功：</source>
        <translation>Database operation failed: </translation>
    </message>
    <message>
        <source>未发现数据源名称并且未指定默认驱动程序。</source>
        <translation>Data source name not found and no default driver specified.</translation>
    </message>
    <message>
        <source>还未对照片分级导出规则进行设置。</source>
        <translation>The graded export rules have not been set yet.</translation>
    </message>
    <message>
        <source>照片分级导出规则设置错误，Windows操作系统所支持的长文件名最多为255个字符。</source>
        <translation>The graded export rules are invalid: Windows long file names are limited to 255 characters.</translation>
    </message>
    <message>
        <source>已成功对照片分级导出规则进行设置。</source>
        <translation>The graded export rules have been set.</translation>
    </message>
    <message>
        <source>（1）提示：在导出文件夹设置为C:\PhotoOutput情况中，如有DisplayPhotoNameXXX.jpg文件，假设分级规则为1级7位、2级5位、3级4位，&#xd;那么DisplayPhotoNameXXX.jpg将被导出至C:\PhotoOutput\Display\Photo\Name文件夹中；&#xd;（2）提示：照片分级导出规则仅对文件主名有效。</source>
        <translation>(1) Note: With the export folder set to C:\PhotoOutput and a file DisplayPhotoNameXXX.jpg, if the rules are level 1: 7 characters, level 2: 5, level 3: 4,&#xd;then DisplayPhotoNameXXX.jpg is exported to the folder C:\PhotoOutput\Display\Photo\Name;&#xd;(2) Note: The graded export rules apply only to the file name (main part).</translation>
    </message>
    <message>
        <source>&#xd;已导出照片 %1 张，未能导出：%2</source>
        <translation>&#xd;Photos exported: %1; not exported: %2</translation>
    </message>
    <message>
        <source>请选择导出文件夹路径。</source>
        <translation>Please choose the export folder.</translation>
    </message>
    <message>
        <source>照片分级导出规则还未设置完成。</source>
        <translation>The graded export rules are not complete.</translation>
    </message>
    <message>
        <source>照片存放设置未完成，无法导出文件。</source>
        <translation>The photo storage settings are not complete; cannot export files.</translation>
    </message>
    <message>
        <source>储存文件夹中无符合条件的照片文件，请确认。</source>
        <translation>The photo folder contains no matching photo files. Please check.</translation>
    </message>
    <message>
        <source>系统检测到储存文件夹中有文件不能适应照片分级导出规则（即照片分级导出规则关键字总字符数大于文件主名总字符数），请检查后重新导出。</source>
        <translation>Some files in the photo folder do not fit the graded export rules (the rules' total key length exceeds the length of the file name). Please check and export again.</translation>
    </message>
    <message>
        <source>由数据库导出照片文件主名还未设置完成。</source>
        <translation>The file name for exporting from the database has not been set.</translation>
    </message>
    <message>
        <source>数据库中无照片记录，请确认。</source>
        <translation>The database contains no photo records. Please check.</translation>
    </message>
    <message>
        <source>系统检测到储存文件夹中有文件不能适应照片分级导出规则（即照片分级导出规则关键字总字符数大于照片文件主名总字符数），请检查后重新导出。</source>
        <translation>Some files in the photo folder do not fit the graded export rules (the rules' total key length exceeds the length of the photo's file name). Please check and export again.</translation>
    </message>
    <message>
        <source>导出未成功，文件读取或写入错误。</source>
        <translation>Export failed: file read or write error.</translation>
    </message>
    <message>
        <source>导出未成功，数据库读取或写入错误异或文件写入错误。</source>
        <translation>Export failed: database read error or file write error.</translation>
    </message>
    <message>
        <source>已成功导出照片文件。</source>
        <translation>Photo files exported.</translation>
    </message>
    <message>
        <source>储存文件夹中另有%1张其他格式的照片未导出（只导出扩展名为%2的文件）。</source>
        <translation>%1 more photos of another format in the photo folder were not exported (only files with extension %2 are exported).</translation>
    </message>
    <message>
        <source>数据库中另有%1条照片记录未导出（扩展名字段为空）。</source>
        <translation>%1 more photo records in the database were not exported (extension field empty).</translation>
    </message>
    <message>
        <source>由数据库导出照片文件主名为空，请正确选择。</source>
        <translation>The file name for exporting from the database is empty. Please select it correctly.</translation>
    </message>
    <message>
        <source>已成功对由数据库导出照片文件主名进行设置。</source>
        <translation>The file name for exporting from the database has been set.</translation>
    </message>
    <message>
        <source>请选择导出文件夹</source>
        <translation>Choose Export Folder</translation>
    </message>
    <message>
        <source>没有找到已储存的照片，无法排版。</source>
        <translation>No stored photos found; nothing to lay out.</translation>
    </message>
    <message>
        <source>照片尺寸大于纸张，无法排版。</source>
        <translation>The photo is larger than the paper; cannot lay out.</translation>
    </message>
    <message>
        <source>&#xd;上次退出时保存的其余设置已恢复，以上文件夹改用系统配置中的设置。</source>
        <translation>&#xd;The other settings saved at the last exit have been restored; the folders above use the system settings instead.</translation>
    </message>
    <message>
        <source>&#xd;上次退出时保存的其余设置已恢复，以上设置改用系统配置中的设置。</source>
        <translation>&#xd;The other settings saved at the last exit have been restored; the settings above use the system settings instead.</translation>
    </message>
    <message>
        <source>&#xd;上次退出时保存的设置未能恢复，已另存为“</source>
        <translation>&#xd;The settings saved at the last exit could not be restored and were set aside as “</translation>
    </message>
    <message>
        <source>”，本次以系统配置启动。</source>
        <translation>”; starting with the system settings this time.</translation>
    </message>
    <message>
        <source>请输入名单数据库密码：</source>
        <translation>Please enter the roster database password:</translation>
    </message>
    <message>
        <source>设置“</source>
        <translation>The setting “</translation>
    </message>
    <message>
        <source>”中含有换行符，无法写入配置文件，请修改该设置后再导出。</source>
        <translation>” contains a line break and cannot be written to the profile. Please change it and export again.</translation>
    </message>
    <message>
        <source>”中含有配置文件无法保存的字符，请修改该设置后再导出。</source>
        <translation>” contains characters the profile cannot store. Please change it and export again.</translation>
    </message>
    <message>
        <source>配置文件(*.ini)</source>
        <translation>Profiles (*.ini)</translation>
    </message>
    <message>
        <source>请选择所要导出的配置文件</source>
        <translation>Choose Profile to Export</translation>
    </message>
    <message>
        <source>已成功导出配置文件。</source>
        <translation>Profile exported.</translation>
    </message>
    <message>
        <source>导出配置文件失败。</source>
        <translation>Profile export failed.</translation>
    </message>
    <message>
        <source>配置文件中所记录的数据表“</source>
        <translation>Table “</translation>
    </message>
    <message>
        <source>”中索引字段“</source>
        <translation>” recorded in the profile: index field “</translation>
    </message>
    <message>
        <source>系统检测到配置文件中视频设置宽度（</source>
        <translation>The video width in the profile (</translation>
    </message>
    <message>
        <source>像素）大于现有视频格式中的分辨率设置，请更改视频格式中的分辨率设置后再次导入。</source>
        <translation> pixels) exceeds the resolution of the current video format. Please change the resolution in the video format and import again.</translation>
    </message>
    <message>
        <source>系统检测到配置文件中视频设置高度（</source>
        <translation>The video height in the profile (</translation>
    </message>
    <message>
        <source>”字段类型应为字符型。</source>
        <translation>” should be a text field.</translation>
    </message>
    <message>
        <source>”下有重复记录。</source>
        <translation>” contains duplicate values.</translation>
    </message>
    <message>
        <source>”下有空值或为NULL。</source>
        <translation>” contains empty or NULL values.</translation>
    </message>
    <message>
        <source>配置文件中所记录的照片储存文件夹（</source>
        <translation>The photo folder recorded in the profile (</translation>
    </message>
    <message>
        <source>）不存在。</source>
        <translation>) does not exist.</translation>
    </message>
    <message>
        <source>配置文件中所记录的照片备份文件夹（</source>
        <translation>The backup folder recorded in the profile (</translation>
    </message>
    <message>
        <source>配置文件中所记录的照片导出文件夹（</source>
        <translation>The export folder recorded in the profile (</translation>
    </message>
    <message>
        <source>请选择所需导入的配置文件</source>
        <translation>Choose Profile to Import</translation>
    </message>
    <message>
        <source>已成功导入配置文件。</source>
        <translation>Profile imported.</translation>
    </message>
    <message>
        <source>导入配置文件失败。</source>
        <translation>Profile import failed.</translation>
    </message>
    <message>
        <source>解密配置文件失败。</source>
        <translation>Could not decrypt the profile.</translation>
    </message>
    <message>
        <source>配置文件中重要键丢失。</source>
        <translation>Important keys are missing from the profile.</translation>
    </message>
    <message>
        <source>配置文件中键值不符。</source>
        <translation>Key values in the profile do not match.</translation>
    </message>
    <message>
        <source>以配置文件中所记录的数据库连接信息连接数据库失败。</source>
        <translation>Could not connect to the database with the connection details in the profile.</translation>
    </message>
    <message>
        <source>配置文件中所记录的数据字段与现有数据库表结构不符。</source>
        <translation>The data fields in the profile do not match the current table structure.</translation>
    </message>
    <message>
        <source>配置文件中所记录的照片储存字段与现有数据库表结构不符。</source>
        <translation>The photo storage field in the profile does not match the current table structure.</translation>
    </message>
    <message>
        <source>采集历史记录报表</source>
        <translation>Capture History Report</translation>
    </message>
    <message>
        <source>采集顺序预报报表</source>
        <translation>Capture Order Forecast</translation>
    </message>
    <message>
        <source>已采集记录统计报表</source>
        <translation>Captured Records Report</translation>
    </message>
    <message>
        <source>未采集记录统计报表</source>
        <translation>Uncaptured Records Report</translation>
    </message>
    <message>
        <source>系统库有误，请再次运行本系统。</source>
        <translation>System library error. Please run the system again.</translation>
    </message>
    <message>
        <source>报表载入错误。</source>
        <translation>Could not load the report.</translation>
    </message>
    <message>
        <source>数据库读取错误。</source>
        <translation>Database read error.</translation>
    </message>
    <message>
        <source>报表输出错误。</source>
        <translation>Report output error.</translation>
    </message>
    <message>
        <source>Microsoft Excel 工作表格式 (.xlsx)</source>
        <translation>Microsoft Excel workbook (.xlsx)</translation>
    </message>
    <message>
        <source>Portable Document Format 可移植文档格式 (.pdf)</source>
        <translation>Portable Document Format (.pdf)</translation>
    </message>
    <message>
        <source>HyperText Mark-up Language 超文本标记格式 (.html)</source>
        <translation>HyperText Markup Language (.html)</translation>
    </message>
    <message>
        <source>图像格式 (.bmp, .jpeg, .tiff)</source>
        <translation>Images (.bmp, .jpeg, .tiff)</translation>
    </message>
    <message>
        <source>纯文本格式 (.txt)</source>
        <translation>Plain text (.txt)</translation>
    </message>
    <message>
        <source>Comma Separated Value 纯文本格式 (.csv)</source>
        <translation>Comma-separated values (.csv)</translation>
    </message>
    <message>
        <source>无法建立临时文件夹: </source>
        <translation>Cannot create temporary folder: </translation>
    </message>
    <message>
        <source>无法写入 TIFF 文件</source>
        <translation>Cannot write TIFF file</translation>
    </message>
    <message>
        <source>报表导出</source>
        <translation>Export Report</translation>
    </message>
    <message>
        <source>查找内容:</source>
        <translation>Find what:</translation>
    </message>
    <message>
        <source>查找下一个</source>
        <translation>Find Next</translation>
    </message>
    <message>
        <source>区分大小写</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>第 %1 页 / 共 %2 页    %3%</source>
        <translation>Page %1 of %2    %3%</translation>
    </message>
    <message>
        <source>未找到</source>
        <translation>Not found</translation>
    </message>
    <message>
        <source>导出文件类型:</source>
        <translation>Export file type:</translation>
    </message>
    <message>
        <source>显示选项对话框</source>
        <translation>Show options dialog</translation>
    </message>
    <message>
        <source>只导出明细网格</source>
        <translation>Detail grid only</translation>
    </message>
    <message>
        <source>压缩空白行</source>
        <translation>Compress blank rows</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>无法写入 Excel 文件</source>
        <translation>Cannot write Excel file</translation>
    </message>
    <message>
        <source>无法写入 Excel 文件: </source>
        <translation>Cannot write Excel file: </translation>
    </message>
    <message>
        <source>JPEG 文件交换格式(*.jpg)</source>
        <translation>JPEG File Interchange Format (*.jpg)</translation>
    </message>
    <message>
        <source>GIF  图形交换格式(*.gif)</source>
        <translation>GIF  Graphics Interchange Format (*.gif)</translation>
    </message>
    <message>
        <source>BMP  Windows 位图(*.bmp)</source>
        <translation>BMP  Windows Bitmap (*.bmp)</translation>
    </message>
    <message>
        <source>系统重要文件丢失。</source>
        <translation>Important system files are missing.</translation>
    </message>
    <message>
        <source>SQLite 数据库文件(*.db *.db3 *.sqlite *.sqlite3);;所有文件(*)</source>
        <translation>SQLite Database Files (*.db *.db3 *.sqlite *.sqlite3);;All Files (*)</translation>
    </message>
    <message>
        <source>Access 数据库文件(*.mdb *.MDB);;所有文件(*)</source>
        <translation>Access Database Files (*.mdb *.MDB);;All Files (*)</translation>
    </message>
    <message>
        <source>SQLite 数据库文件</source>
        <translation>SQLite database file</translation>
    </message>
    <message>
        <source>Access 数据库文件（只读）</source>
        <translation>Access database file (read-only)</translation>
    </message>
    <message>
        <source>数据源：%1（%2）</source>
        <translation>Data source: %1 (%2)</translation>
    </message>
    <message>
        <source>数据库文件：%1</source>
        <translation>Database file: %1</translation>
    </message>
    <message>
        <source>数据库服务器：%1</source>
        <translation>Database server: %1</translation>
    </message>
    <message>
        <source>数据链接属性</source>
        <translation>Data Link Properties</translation>
    </message>
    <message>
        <source>请选择要连接的数据源或驱动程序：</source>
        <translation>Select the data source or driver to connect to:</translation>
    </message>
    <message>
        <source>数据库文件：</source>
        <translation>Database file:</translation>
    </message>
    <message>
        <source>服务器：</source>
        <translation>Server:</translation>
    </message>
    <message>
        <source>端口：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>数据库：</source>
        <translation>Database:</translation>
    </message>
    <message>
        <source>用户名：</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>密码：</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>连接字符串：</source>
        <translation>Connection:</translation>
    </message>
    <message>
        <source>测试连接</source>
        <translation>Test Connection</translation>
    </message>
    <message>
        <source>请选择数据库文件</source>
        <translation>Choose Database File</translation>
    </message>
    <message>
        <source>SQLite数据库</source>
        <translation>SQLite Database</translation>
    </message>
    <message>
        <source>请选择数据源或驱动程序。</source>
        <translation>Please select a data source or driver.</translation>
    </message>
    <message>
        <source>请选择数据库文件。</source>
        <translation>Please select a database file.</translation>
    </message>
    <message>
        <source>测试连接成功。</source>
        <translation>Test connection succeeded.</translation>
    </message>
    <message>
        <source>无法将文件“%1”作为%2读取：%3。</source>
        <translation>Cannot read file “%1” as %2: %3.</translation>
    </message>
    <message>
        <source>请确认数据表“%1”中索引字段“%2”所有记录是否有重复。</source>
        <translation>Please check whether index field “%2” in table “%1” has duplicate values.</translation>
    </message>
    <message>
        <source>请确认数据表“%1”中索引字段“%2”所有记录是否有空值或为NULL。</source>
        <translation>Please check whether index field “%2” in table “%1” has empty or NULL values.</translation>
    </message>
    <message>
        <source>请确认数据表“%1”中索引字段“%2”字段类型应为字符型。</source>
        <translation>Please make sure index field “%2” in table “%1” is a text field.</translation>
    </message>
    <message>
        <source>文件(*.dbf *.DBF)</source>
        <translation>Files (*.dbf *.DBF)</translation>
    </message>
    <message>
        <source>文件(*.mdb *.accdb *.MDB *.ACCDB)</source>
        <translation>Files (*.mdb *.accdb *.MDB *.ACCDB)</translation>
    </message>
    <message>
        <source>请选择数据库类别为【</source>
        <translation>Please select a database file of type [</translation>
    </message>
    <message>
        <source>】的库文件</source>
        <translation>].</translation>
    </message>
    <message>
        <source>索引字段显示标签</source>
        <translation>Index field label</translation>
    </message>
    <message>
        <source>主题字段显示标签</source>
        <translation>Subject field label</translation>
    </message>
    <message>
        <source>参考字段显示标签</source>
        <translation>Reference field label</translation>
    </message>
    <message>
        <source>数据字段为[</source>
        <translation>Data field [</translation>
    </message>
    <message>
        <source>]；显示标签为[</source>
        <translation>]; label [</translation>
    </message>
    <message>
        <source>dBASE 系列数据库</source>
        <translation>dBASE Databases</translation>
    </message>
    <message>
        <source>Microsoft Access数据库</source>
        <translation>Microsoft Access Database</translation>
    </message>
    <message>
        <source>请选择数据库类别。</source>
        <translation>Please select a database type.</translation>
    </message>
    <message>
        <source>无用户名及密码设置，请确认。</source>
        <translation>No user name and password set. Please check.</translation>
    </message>
    <message>
        <source>连接成功，请选择目标数据表。</source>
        <translation>Connected. Please select the target table.</translation>
    </message>
    <message>
        <source>ODBC数据源连接成功，请选择目标数据表。</source>
        <translation>Connected to the ODBC data source. Please select the target table.</translation>
    </message>
    <message>
        <source>提示：数据库连接已清空，本系统中所有与数据库连接相关的选项已被重置。&#xd;请确认数据库连接各选项设置是否正确。</source>
        <translation>Note: The database connection has been cleared and all related options in the system have been reset.&#xd;Please check the database connection settings.</translation>
    </message>
    <message>
        <source>设置数据库连接完成，单击状态按钮可查看当前数据库连接状态。</source>
        <translation>Database connection set. Click the Status button to see the current connection.</translation>
    </message>
    <message>
        <source>请正确选择索引字段。</source>
        <translation>Please select the index field correctly.</translation>
    </message>
    <message>
        <source>请正确选择主题字段。</source>
        <translation>Please select the subject field correctly.</translation>
    </message>
    <message>
        <source>请正确选择参考字段。</source>
        <translation>Please select the reference field correctly.</translation>
    </message>
    <message>
        <source>请确认各字段选择是否有重复。</source>
        <translation>Please make sure no field is selected twice.</translation>
    </message>
    <message>
        <source>设置数据字段完成，单击状态按钮可查看当前数据字段设置状态。</source>
        <translation>Data fields set. Click the Status button to see the current data field settings.</translation>
    </message>
    <message>
        <source>数据库连接栏</source>
        <translation>Database Connection</translation>
    </message>
    <message>
        <source>简介</source>
        <translation>Intro</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>当前数据库连接状态</source>
        <translation>Current Database Connection</translation>
    </message>
    <message>
        <source>数据库类别：</source>
        <translation>DB type:</translation>
    </message>
    <message>
        <source>目标库文件：</source>
        <translation>Database file:</translation>
    </message>
    <message>
        <source>目标数据表：</source>
        <translation>Target table:</translation>
    </message>
    <message>
        <source>直接连接数据库</source>
        <translation>Connect Directly</translation>
    </message>
    <message>
        <source>通过ODBC连接数据库</source>
        <translation>Connect via ODBC</translation>
    </message>
    <message>
        <source>数据源(ODBC)</source>
        <translation>Data Source (ODBC)</translation>
    </message>
    <message>
        <source>连接ODBC</source>
        <translation>Connect ODBC</translation>
    </message>
    <message>
        <source>数据字段设置栏</source>
        <translation>Data Fields</translation>
    </message>
    <message>
        <source>当前数据字段状态</source>
        <translation>Current Data Fields</translation>
    </message>
    <message>
        <source>索引字段：</source>
        <translation>Index field:</translation>
    </message>
    <message>
        <source>主题字段：</source>
        <translation>Subject:</translation>
    </message>
    <message>
        <source>参考字段：</source>
        <translation>Reference:</translation>
    </message>
    <message>
        <source>数据字段</source>
        <translation>Data Fields</translation>
    </message>
    <message>
        <source>重设</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>照片导出管理</source>
        <translation>Photo Export</translation>
    </message>
    <message>
        <source>由数据库导出照片文件主名设置</source>
        <translation>Export File Name from Database</translation>
    </message>
    <message>
        <source>照片分级导出规则设置</source>
        <translation>Graded Export Rules</translation>
    </message>
    <message>
        <source>分级：</source>
        <translation>Levels:</translation>
    </message>
    <message>
        <source>第N级：</source>
        <translation>Level N:</translation>
    </message>
    <message>
        <source>关键字位数：</source>
        <translation>Key length:</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>分级导出</source>
        <translation>Graded</translation>
    </message>
    <message>
        <source>导出文件夹：</source>
        <translation>Export folder:</translation>
    </message>
    <message>
        <source>第N级</source>
        <translation>Level N</translation>
    </message>
    <message>
        <source>关键字位数</source>
        <translation>Key length</translation>
    </message>
    <message>
        <source>人脸引导设置</source>
        <translation>Face Guidance</translation>
    </message>
    <message>
        <source>显示人脸框和位置提示（F10 将对校框移到人脸）</source>
        <translation>Show face box and hints (F10: frame to face)</translation>
    </message>
    <message>
        <source>储存前检查照片：</source>
        <translation>Check photo:</translation>
    </message>
    <message>
        <source>不检查</source>
        <translation>Don't check</translation>
    </message>
    <message>
        <source>不合格时询问是否储存</source>
        <translation>Ask if it fails</translation>
    </message>
    <message>
        <source>不合格时不储存</source>
        <translation>Don't store if it fails</translation>
    </message>
    <message>
        <source>人脸位置合适并保持不动时自动拍照</source>
        <translation>Capture when the face is in place and still</translation>
    </message>
    <message>
        <source>保持不动的时间：</source>
        <translation>Hold still for:</translation>
    </message>
    <message>
        <source> 毫秒</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>头部高度占对校框高度：</source>
        <translation>Head height in frame:</translation>
    </message>
    <message>
        <source>至</source>
        <translation>to</translation>
    </message>
    <message>
        <source>眼睛距对校框底边：</source>
        <translation>Eyes above frame bottom:</translation>
    </message>
    <message>
        <source>证件照常用要求：头部（头顶至下巴）占照片高度的 50% 至 70%，眼睛位于距底边 45% 至 60% 处。</source>
        <translation>Common ID-photo requirements: the head (crown to chin) fills 50% to 70% of the photo height, and the eyes are 45% to 60% above the bottom edge.</translation>
    </message>
    <message>
        <source>自动选取最佳画面</source>
        <translation>Choose best frame automatically</translation>
    </message>
    <message>
        <source>眼睛开合度低于此值视为闭眼：</source>
        <translation>Eyes closed below openness:</translation>
    </message>
    <message>
        <source>头部倾斜不超过：</source>
        <translation>Head tilt at most:</translation>
    </message>
    <message>
        <source> 度</source>
        <translation> °</translation>
    </message>
    <message>
        <source>两眼间距不少于：</source>
        <translation>Eye spacing at least:</translation>
    </message>
    <message>
        <source> 像素</source>
        <translation> px</translation>
    </message>
    <message>
        <source>面部左右亮度差不超过：</source>
        <translation>Max. face light difference:</translation>
    </message>
    <message>
        <source>背景颜色变化不超过：</source>
        <translation>Backdrop color variation at most:</translation>
    </message>
    <message>
        <source>本机未安装ODBC数据源管理程序。&#xd;SQLite和Access数据库文件无需添加数据源：单击“连接ODBC”，选择相应的数据库文件即可。&#xd;其他数据库可直接选择其驱动程序并填写服务器、端口和数据库；也可以在文件“~/.odbc.ini”（当前用户）或“/etc/odbc.ini”（所有用户）中添加一节，例如：&#xd;[名单库]&#xd;Driver=PostgreSQL Unicode&#xd;Servername=127.0.0.1&#xd;Port=5432&#xd;Database=roster&#xd;保存后单击“连接ODBC”，即可在列表中选择数据源“名单库”。本机已安装的驱动程序可用命令“odbcinst -q -d”查看。</source>
        <translation>No ODBC data source administrator is installed on this computer.&#xd;SQLite and Access database files need no data source: click “Connect ODBC” and select the database file.&#xd;For other databases, select the driver directly and fill in the server, port and database; or add a section to the file “~/.odbc.ini” (current user) or “/etc/odbc.ini” (all users), for example:&#xd;[Roster]&#xd;Driver=PostgreSQL Unicode&#xd;Servername=127.0.0.1&#xd;Port=5432&#xd;Database=roster&#xd;After saving, click “Connect ODBC” and choose the data source “Roster” from the list. The installed drivers can be listed with the command “odbcinst -q -d”.</translation>
    </message>
    <message>
        <source>没有保留的原始照片，无法重新裁切。</source>
        <translation>No originals have been kept; cannot cut again.</translation>
    </message>
    <message>
        <source>相片排版已保存为PDF文件。</source>
        <translation>The photo sheet has been saved as a PDF file.</translation>
    </message>
    <message>
        <source>相片排版已取消，未保存也未打印。</source>
        <translation>Photo sheet cancelled; nothing was saved or printed.</translation>
    </message>
    <message>
        <source>保持原样</source>
        <translation>Unchanged</translation>
    </message>
    <message>
        <source>白底</source>
        <translation>White</translation>
    </message>
    <message>
        <source>蓝底</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>红底</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>将按当前设置（%1×%2像素，%3×%4DPI%5）重新裁切已保留的%6张原始照片，并储存到原来的位置。是否继续？</source>
        <translation>The %6 kept originals will be cut again with the current settings (%1×%2 pixels, %3×%4 DPI%5) and stored in their original places. Continue?</translation>
    </message>
    <message>
        <source>重新裁切完成：成功储存%1张，未储存%2张，无法读取%3张。</source>
        <translation>Cut again: %1 stored, %2 not stored, %3 unreadable.</translation>
    </message>
    <message>
        <source>其中%1张的背景无法可靠替换，保持原样。</source>
        <translation>For %1 of them the backdrop could not be replaced reliably and was left unchanged.</translation>
    </message>
    <message>
        <source>%1张属于其他名单</source>
        <translation>%1 belong to another roster</translation>
    </message>
    <message>
        <source>%1张的记录现已属于他人</source>
        <translation>%1 whose record now belongs to someone else</translation>
    </message>
    <message>
        <source>%1张已有更新的照片</source>
        <translation>%1 with a newer photo stored since</translation>
    </message>
    <message>
        <source>%1张指向的文件夹不是当前的照片或备份文件夹</source>
        <translation>%1 aimed at a folder that is not the current photo or backup folder</translation>
    </message>
    <message>
        <source>另有%1张未重新裁切：</source>
        <translation>%1 more not cut again: </translation>
    </message>
    <message>
        <source>已取消，其余%1张原始照片未重新裁切。</source>
        <translation>Cancelled; the remaining %1 originals were not cut again.</translation>
    </message>
    <message>
        <source>照片背景</source>
        <translation>Photo Backdrop</translation>
    </message>
    <message>
        <source>保留原始照片</source>
        <translation>Keep Originals</translation>
    </message>
    <message>
        <source>重新裁切</source>
        <translation>Cut Again</translation>
    </message>
    <message>
        <source>打印相片排版</source>
        <translation>Print Photo Sheet</translation>
    </message>
    <message>
        <source>请选择照片</source>
        <translation>Select Photo</translation>
    </message>
    <message>
        <source>照片文件(*.jpg *.gif *.bmp)</source>
        <translation>Photo Files (*.jpg *.gif *.bmp)</translation>
    </message>
    <message>
        <source>保存为PDF</source>
        <translation>Save as PDF</translation>
    </message>
    <message>
        <source>PDF 文件(*.pdf)</source>
        <translation>PDF Files (*.pdf)</translation>
    </message>
    <message>
        <source>纸张：</source>
        <translation>Paper:</translation>
    </message>
    <message>
        <source>6寸相纸 (152×102 mm)</source>
        <translation>6-inch photo paper (152×102 mm)</translation>
    </message>
    <message>
        <source>一人重复排满</source>
        <translation>One person only</translation>
    </message>
    <message>
        <source>全班（名单顺序）</source>
        <translation>Whole class</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>打印...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>保存为PDF...</source>
        <translation>Save as PDF...</translation>
    </message>
    <message>
        <source>报表类型栏</source>
        <translation>Report Type</translation>
    </message>
    <message>
        <source>选择报表类型</source>
        <translation>Select Report Type</translation>
    </message>
    <message>
        <source>以下适用于数据名单采集</source>
        <translation>These apply to roster capture</translation>
    </message>
    <message>
        <source>数据记录统计栏</source>
        <translation>Record Statistics</translation>
    </message>
    <message>
        <source>当前报表记录(单位：条)</source>
        <translation>Records in report</translation>
    </message>
    <message>
        <source>报表栏</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>报表打印</source>
        <translation>Print Report</translation>
    </message>
    <message>
        <source>报表打印预览</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>查找记录</source>
        <translation>Find Record</translation>
    </message>
    <message>
        <source>刷新记录</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>插入文字设置</source>
        <translation>Stamp Text Settings</translation>
    </message>
    <message>
        <source>插入文字</source>
        <translation>Stamp Text</translation>
    </message>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>文字颜色：</source>
        <translation>Text color:</translation>
    </message>
    <message>
        <source>左边距(单位：像素)</source>
        <translation>Left margin (pixels)</translation>
    </message>
    <message>
        <source>上边距(单位：像素)</source>
        <translation>Top margin (pixels)</translation>
    </message>
    <message>
        <source>文字透明度：</source>
        <translation>Text opacity:</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>插入文字预览栏</source>
        <translation>Stamp Text Preview</translation>
    </message>
    <message>
        <source>背景颜色：</source>
        <translation>Backdrop:</translation>
    </message>
    <message>
        <source>照片颜色：</source>
        <translation>Photo color:</translation>
    </message>
    <message>
        <source>预览比例：</source>
        <translation>Preview scale:</translation>
    </message>
    <message>
        <source>左边距</source>
        <translation>Left margin</translation>
    </message>
    <message>
        <source>上边距</source>
        <translation>Top margin</translation>
    </message>
    <message>
        <source>透明度</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>字体“%1”未安装，将以“%2”显示。</source>
        <translation>Font “%1” is not installed; “%2” will be used instead.</translation>
    </message>
    <message>
        <source>插入文字设置操作完成。</source>
        <translation>Stamp text settings done.</translation>
    </message>
    <message>
        <source>如确认设置结束，请点击完成按钮后预览。</source>
        <translation>When you have finished, click Done and then preview.</translation>
    </message>
    <message>
        <source>预览插入文字内容</source>
        <translation>Preview Stamp Text</translation>
    </message>
    <message>
        <source>照片存放设置</source>
        <translation>Photo Storage</translation>
    </message>
    <message>
        <source>储存为文件</source>
        <translation>Save as File</translation>
    </message>
    <message>
        <source>储存至数据库</source>
        <translation>Store in Database</translation>
    </message>
    <message>
        <source>照片中写入名单信息</source>
        <translation>Roster info into photo</translation>
    </message>
    <message>
        <source>储存文件夹：</source>
        <translation>Photo folder:</translation>
    </message>
    <message>
        <source>文件格式：</source>
        <translation>File format:</translation>
    </message>
    <message>
        <source>备份文件夹：</source>
        <translation>Backup folder:</translation>
    </message>
    <message>
        <source>文件主名前缀：</source>
        <translation>File name prefix:</translation>
    </message>
    <message>
        <source>文件主名后缀：</source>
        <translation>File name suffix:</translation>
    </message>
    <message>
        <source>照片储存字段：</source>
        <translation>Photo field:</translation>
    </message>
    <message>
        <source>扩展名储存字段：</source>
        <translation>Extension field:</translation>
    </message>
    <message>
        <source>照片打印分辨率</source>
        <translation>Print Resolution</translation>
    </message>
    <message>
        <source>横向打印精度(DPI)</source>
        <translation>Horizontal DPI</translation>
    </message>
    <message>
        <source>纵向打印精度(DPI)</source>
        <translation>Vertical DPI</translation>
    </message>
    <message>
        <source>照片尺寸显示</source>
        <translation>Photo Size</translation>
    </message>
    <message>
        <source>照片宽度(单位：像素)</source>
        <translation>Photo width (pixels)</translation>
    </message>
    <message>
        <source>照片高度(单位：像素)</source>
        <translation>Photo height (pixels)</translation>
    </message>
    <message>
        <source>打印尺寸：</source>
        <translation>Print size: </translation>
    </message>
    <message>
        <source>请选择照片存放方式。</source>
        <translation>Please choose how to store photos.</translation>
    </message>
    <message>
        <source>请选择储存文件夹路径。</source>
        <translation>Please choose the photo folder.</translation>
    </message>
    <message>
        <source>请选择文件格式。</source>
        <translation>Please choose the file format.</translation>
    </message>
    <message>
        <source>请选择备份文件夹路径。</source>
        <translation>Please choose the backup folder.</translation>
    </message>
    <message>
        <source>储存文件夹无法写入，请重新选择。</source>
        <translation>The photo folder is not writable. Please choose another.</translation>
    </message>
    <message>
        <source>备份文件夹无法写入，请重新选择。</source>
        <translation>The backup folder is not writable. Please choose another.</translation>
    </message>
    <message>
        <source>备份文件夹不能与储存文件夹相同，请重新选择。</source>
        <translation>The backup folder must differ from the photo folder. Please choose another.</translation>
    </message>
    <message>
        <source>当前正在使用直接命名采集方式，操作不能完成。</source>
        <translation>Direct naming capture is in use; the operation cannot be completed.</translation>
    </message>
    <message>
        <source>请选择照片储存字段。</source>
        <translation>Please select the photo field.</translation>
    </message>
    <message>
        <source>请选择扩展名储存字段。</source>
        <translation>Please select the extension field.</translation>
    </message>
    <message>
        <source>文件主名前缀</source>
        <translation>File name prefix</translation>
    </message>
    <message>
        <source>文件主名后缀</source>
        <translation>File name suffix</translation>
    </message>
    <message>
        <source>横向打印精度</source>
        <translation>Horizontal resolution</translation>
    </message>
    <message>
        <source>纵向打印精度</source>
        <translation>Vertical resolution</translation>
    </message>
    <message>
        <source> 厘米</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>照片存放设置完成。</source>
        <translation>Photo storage set.</translation>
    </message>
    <message>
        <source>已成功对照片打印分辨率进行设置。</source>
        <translation>Print resolution set.</translation>
    </message>
    <message>
        <source>（1）提示：如果捕捉对校框设置为常用制式格式，请在此为其设置正确的打印分辨率；&#xd;（2）提示：打印分辨率设置对“.gif”格式无效【gif格式打印分辨率为96*96DPI】。</source>
        <translation>(1) Note: If the alignment frame is set to a common standard size, set the correct print resolution for it here;&#xd;(2) Note: The print resolution does not apply to the “.gif” format [GIF prints at 96*96 DPI].</translation>
    </message>
    <message>
        <source>提示：照片尺寸即捕捉对校框尺寸。&#xd;如需更改请点击“视频源设置”后，更改捕捉对校框的宽度与高度。</source>
        <translation>Note: The photo size is the size of the alignment frame.&#xd;To change it, click “Video Source” and change the width and height of the alignment frame.</translation>
    </message>
    <message>
        <source>请选择储存文件夹</source>
        <translation>Choose Photo Folder</translation>
    </message>
    <message>
        <source>请选择备份文件夹</source>
        <translation>Choose Backup Folder</translation>
    </message>
    <message>
        <source>小一寸照片  {300DPI}</source>
        <translation>Small 1-inch photo  {300DPI}</translation>
    </message>
    <message>
        <source>标准一寸照片{300DPI}</source>
        <translation>Standard 1-inch photo{300DPI}</translation>
    </message>
    <message>
        <source>大一寸照片  {300DPI}</source>
        <translation>Large 1-inch photo  {300DPI}</translation>
    </message>
    <message>
        <source>小二寸照片  {200DPI}</source>
        <translation>Small 2-inch photo  {200DPI}</translation>
    </message>
    <message>
        <source>标准二寸照片{200DPI}</source>
        <translation>Standard 2-inch photo{200DPI}</translation>
    </message>
    <message>
        <source>大二寸照片  {200DPI}</source>
        <translation>Large 2-inch photo  {200DPI}</translation>
    </message>
    <message>
        <source>打印尺寸：%1 × %2 毫米（%3DPI）</source>
        <translation>Print size: %1 × %2 mm (%3 DPI)</translation>
    </message>
    <message>
        <source>视频宽度</source>
        <translation>Video width</translation>
    </message>
    <message>
        <source>视频高度</source>
        <translation>Video height</translation>
    </message>
    <message>
        <source>捕捉对校框宽度</source>
        <translation>Alignment frame width</translation>
    </message>
    <message>
        <source>捕捉对校框高度</source>
        <translation>Alignment frame height</translation>
    </message>
    <message>
        <source>捕捉对校框框距</source>
        <translation>Alignment frame margin</translation>
    </message>
    <message>
        <source>系统检测到视频设置中的宽度大于视频格式中的分辨率设置，系统将以分辨率设置宽度为视频的宽度。</source>
        <translation>The video width is larger than the resolution of the video format; the resolution width will be used as the video width.</translation>
    </message>
    <message>
        <source>系统检测到视频设置中的高度大于视频格式中的分辨率设置，系统将以分辨率设置高度为视频的高度。</source>
        <translation>The video height is larger than the resolution of the video format; the resolution height will be used as the video height.</translation>
    </message>
    <message>
        <source>已成功对视频尺寸进行设置。</source>
        <translation>Video size set.</translation>
    </message>
    <message>
        <source>捕捉对校框宽度小于插入文字左边距，插入文字无法显示。</source>
        <translation>The alignment frame is narrower than the stamp text's left margin; the stamp text cannot be shown.</translation>
    </message>
    <message>
        <source>捕捉对校框高度小于插入文字上边距，插入文字无法显示。</source>
        <translation>The alignment frame is lower than the stamp text's top margin; the stamp text cannot be shown.</translation>
    </message>
    <message>
        <source>已成功对视频对校框进行设置。</source>
        <translation>Alignment frame set.</translation>
    </message>
    <message>
        <source>捕捉对校框宽度、高度已更改，请点击“照片管理”后为其设置正确的照片打印分辨率。</source>
        <translation>The alignment frame's width and height have changed. Please click “Photo Management” and set the correct print resolution for it.</translation>
    </message>
    <message>
        <source>预览比例50%</source>
        <translation>Preview 50%</translation>
    </message>
    <message>
        <source>预览比例100%</source>
        <translation>Preview 100%</translation>
    </message>
    <message>
        <source>视频设置栏</source>
        <translation>Video Settings</translation>
    </message>
    <message>
        <source>视频预览</source>
        <translation>Video Preview</translation>
    </message>
    <message>
        <source>设置视频源</source>
        <translation>Set Video Source</translation>
    </message>
    <message>
        <source>设置视频格式</source>
        <translation>Set Video Format</translation>
    </message>
    <message>
        <source>宽度(单位：像素)</source>
        <translation>Width (pixels)</translation>
    </message>
    <message>
        <source>高度(单位：像素)</source>
        <translation>Height (pixels)</translation>
    </message>
    <message>
        <source>扫描证件编号查找记录</source>
        <translation>Find by scanned card</translation>
    </message>
    <message>
        <source>显示采集进度</source>
        <translation>Show progress</translation>
    </message>
    <message>
        <source>捕捉对校框设置栏</source>
        <translation>Alignment Frame Settings</translation>
    </message>
    <message>
        <source>捕捉对校框预览</source>
        <translation>Alignment Frame Preview</translation>
    </message>
    <message>
        <source>框距(单位：像素)</source>
        <translation>Margin (pixels)</translation>
    </message>
    <message>
        <source>常用标准制式：</source>
        <translation>Common sizes:</translation>
    </message>
    <message>
        <source>对校框颜色：</source>
        <translation>Frame color:</translation>
    </message>
    <message>
        <source>Tarnivel系统(设置管理窗口)</source>
        <translation>Tarnivel System (Settings)</translation>
    </message>
    <message>
        <source>许可协议栏</source>
        <translation>License Agreement</translation>
    </message>
    <message>
        <source>配置文件管理栏</source>
        <translation>Profile Management</translation>
    </message>
    <message>
        <source>导入导出配置文件</source>
        <translation>Import/Export Profiles</translation>
    </message>
    <message>
        <source>导入配置文件：</source>
        <translation>Import profile:</translation>
    </message>
    <message>
        <source>导出现有配置：</source>
        <translation>Export current settings:</translation>
    </message>
    <message>
        <source>界面语言：</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>System default</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>界面语言将在下次启动本系统时更改。</source>
        <translation>The interface language changes the next time the station starts.</translation>
    </message>
    <message>
        <source>Tarnivel系统</source>
        <translation>Tarnivel System</translation>
    </message>
    <message>
        <source>版本：1.0</source>
        <translation>Version: 1.0</translation>
    </message>
    <message>
        <source>Build版本：1.0.0.0</source>
        <translation>Build: 1.0.0.0</translation>
    </message>
    <message>
        <source>备注栏</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>本系统使用如下控件</source>
        <translation>This system uses the following components</translation>
    </message>
    <message>
        <source>Qt 6 界面组件库</source>
        <translation>Qt 6 GUI toolkit</translation>
    </message>
    <message>
        <source>GStreamer 视频捕捉框架</source>
        <translation>GStreamer video capture framework</translation>
    </message>
    <message>
        <source>unixODBC 数据库连接库</source>
        <translation>unixODBC database connectivity library</translation>
    </message>
    <message>
        <source>SQLite 数据库引擎</source>
        <translation>SQLite database engine</translation>
    </message>
    <message>
        <source>MDB Tools Access文件读取库</source>
        <translation>MDB Tools Access file reader</translation>
    </message>
    <message>
        <source>shapelib dBASE文件读取库</source>
        <translation>shapelib dBASE file reader</translation>
    </message>
    <message>
        <source>giflib GIF图像库</source>
        <translation>giflib GIF image library</translation>
    </message>
    <message>
        <source>libtiff TIFF图像库</source>
        <translation>libtiff TIFF image library</translation>
    </message>
    <message>
        <source>libxlsxwriter 电子表格库</source>
        <translation>libxlsxwriter spreadsheet library</translation>
    </message>
    <message>
        <source>导入配置文件</source>
        <translation>Import Profile</translation>
    </message>
    <message>
        <source>正在对配置文件完整性进行分析：</source>
        <translation>Checking profile integrity:</translation>
    </message>
    <message>
        <source>正在对配置文件适用性进行分析：</source>
        <translation>Checking profile suitability:</translation>
    </message>
    <message>
        <source>详细信息</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>隐藏详细信息</source>
        <translation>Hide Details</translation>
    </message>
    <message>
        <source>颜色：</source>
        <translation>Color:</translation>
    </message>
    <message>
        <source>你的标题</source>
        <translation>Your Title</translation>
    </message>
    <message>
        <source>Tarnivel系统V1.0</source>
        <translation>Tarnivel System V1.0</translation>
    </message>
    <message>
        <source>'报表打印时间：'yyyy'年'MM'月'dd'日' HH:mm:ss</source>
        <translation>'Printed: 'yyyy-MM-dd HH:mm:ss</translation>
    </message>
    <message>
        <source>第%1页 -- 共%2页</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>已 采 集 记 录 统 计 报 表</source>
        <translation>CAPTURED RECORDS REPORT</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>索引字段</source>
        <translation>Index Field</translation>
    </message>
    <message>
        <source>主题字段</source>
        <translation>Subject Field</translation>
    </message>
    <message>
        <source>参考字段</source>
        <translation>Reference Field</translation>
    </message>
    <message>
        <source>采 集 顺 序 预 报 报 表</source>
        <translation>CAPTURE ORDER FORECAST REPORT</translation>
    </message>
    <message>
        <source>采 集 历 史 记 录 报 表</source>
        <translation>CAPTURE HISTORY REPORT</translation>
    </message>
    <message>
        <source>储存形式</source>
        <translation>Stored As</translation>
    </message>
    <message>
        <source>储存文件路径或储存数据库连接字符串</source>
        <translation>File Path or Database Connection String</translation>
    </message>
    <message>
        <source>储存文件名或储存数据库表、字段及索引字段记录</source>
        <translation>File Name, or Database Table, Field and Index Record</translation>
    </message>
    <message>
        <source>储存时间</source>
        <translation>Stored At</translation>
    </message>
    <message>
        <source>未 采 集 记 录 统 计 报 表</source>
        <translation>RECORDS NOT CAPTURED REPORT</translation>
    </message>
</context>
</TS>
